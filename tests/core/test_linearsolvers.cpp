/*
 * Checks the dense solvers and the cubic spline against answers known by hand, plain reference
 * code and residuals. Matrices are row-major vectors made by the small builders below; a test
 * usually copies one, since the solvers overwrite their arguments, then factors the copy and
 * passes factors and pivots on to the solves. LUDecompose therefore has to succeed before LUSolve
 * or LUSolveSet can use its output. A TaskFeedback carries progress out of the solvers and a
 * cancel request into them. The thread count set through SetSolverThreads belongs to no test
 * object, so the test that changes it also sets it back.
 */
#include "core/LinearSolvers.h"
#include "core/TaskFeedback.h"

#include <QTest>

#include <chrono>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

using Vec = std::vector<double>;

namespace {

// The fixed seed makes the matrix the same on each run with a given standard library, so a failure
// can be repeated. The size is widened to size_t before the multiplication, as n * n is in the
// other builders.
Vec randomMatrix(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    Vec A(size_t(n) * n);
    for (double &v : A) v = dist(rng);
    return A;
}

// Entry (i, j) is 1 / (i + j + 1), so n = 2 gives {1, 1/2, 1/2, 1/3}. The rows grow nearly
// dependent as n rises, which makes the matrix a hard case for a solver although it is never
// singular.
Vec hilbert(int n)
{
    Vec A(size_t(n) * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) A[size_t(i) * n + j] = 1.0 / (i + j + 1);
    return A;
}

// The order n comes from x, so A must hold n * n entries.
Vec multiply(const Vec &A, const Vec &x)
{
    const size_t n = x.size();
    Vec b(n, 0.0);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) b[i] += A[i * n + j] * x[j];
    return b;
}

// max |A·x − b| relative to max_i Σ |A(i, j)·x(j)| + |b(i)|: of the order of the rounding unit
// for a backward-stable solve, whatever the conditioning.
double relativeResidual(const Vec &A, const Vec &x, const Vec &b)
{
    const size_t n = x.size();
    double r = 0.0, scale = 0.0;
    for (size_t i = 0; i < n; ++i) {
        // Starting s at −b turns the row sum into the residual, while a gathers the same terms by
        // magnitude. For A = {2}, x = {3}, b = {6}: s = −6 + 6 = 0 and a = 6 + 6 = 12.
        double s = -b[i], a = std::fabs(b[i]);
        for (size_t j = 0; j < n; ++j) {
            s += A[i * n + j] * x[j];
            a += std::fabs(A[i * n + j] * x[j]);
        }
        // std::max keeps its first argument when the second is NaN. A solution holding a NaN
        // spoils each row, leaves r and scale at 0, and the 0/0 returned then fails the caller's
        // "<" test.
        r = std::max(r, std::fabs(s));
        scale = std::max(scale, a);
    }
    return r / scale;
}

// The row-by-row Crout factorisation written plainly, as a reference for the blocked one.
bool referenceLU(Vec &A, std::vector<int> &piv, int n)
{
    for (int i = 0; i < n; ++i) {
        int p = i;
        // The strict comparison keeps the first of equally large candidates. Changing it to >=
        // would change the pivots that the blocked form is compared with.
        for (int k = i + 1; k < n; ++k)
            if (std::fabs(A[size_t(k) * n + i]) > std::fabs(A[size_t(p) * n + i])) p = k;
        // piv[i] is the row exchanged with row i at step i, never above i; it is not a finished
        // permutation. Rows {0, 1}, {1, 0} give piv = {1, 1}.
        piv[size_t(i)] = p;
        // Whole rows are exchanged, the finished part of L included, so that P·A = L·U holds for
        // the final array.
        if (p != i)
            for (int j = 0; j < n; ++j) std::swap(A[size_t(i) * n + j], A[size_t(p) * n + j]);
        const double d = A[size_t(i) * n + i];
        // Only an exact zero counts as singular. A is then left half factored and the later pivots
        // are not set.
        if (d == 0.0) return false;
        // Dividing the row, not the column, gives U the unit diagonal and leaves the pivot in L.
        // {2, 4, 1, 5} becomes {2, 2, 1, 3}: 4 / 2 = 2, then 5 − 1·2 = 3.
        for (int j = i + 1; j < n; ++j) A[size_t(i) * n + j] /= d;
        for (int k = i + 1; k < n; ++k)
            for (int j = i + 1; j < n; ++j)
                A[size_t(k) * n + j] -= A[size_t(k) * n + i] * A[size_t(i) * n + j];
    }
    return true;
}

// Forward and back substitution written plainly, one right-hand side at a time.
void referenceSolve(const Vec &LU, const std::vector<int> &piv, Vec b, Vec &x, int n)
{
    for (int i = 0; i < n; ++i) {
        // The exchanges can be made as the loop advances because piv[i] >= i, so entries already
        // used are not disturbed. b is a copy, and the caller's right-hand side keeps its order.
        std::swap(b[size_t(i)], b[size_t(piv[size_t(i)])]);
        double s = b[size_t(i)];
        // The terms are subtracted in ascending j. The results are compared to the bit, and
        // another order would round differently.
        for (int j = 0; j < i; ++j) s -= LU[size_t(i) * n + j] * x[size_t(j)];
        x[size_t(i)] = s / LU[size_t(i) * n + i];
    }
    // No division here, since U has ones on its diagonal. With LU = {2, 2, 1, 3} and b = {6, 6}
    // the forward pass gives 3 and (6 − 3) / 3 = 1, and the back pass turns the 3 into 3 − 2·1 =
    // 1.
    for (int i = n - 1; i >= 0; --i) {
        double s = x[size_t(i)];
        for (int j = i + 1; j < n; ++j) s -= LU[size_t(i) * n + j] * x[size_t(j)];
        x[size_t(i)] = s;
    }
}


} // namespace

// Qt Test runs each private slot as a test and pairs it with the slot of the same name ending in
// _data, which supplies its rows. A failed QVERIFY or QCOMPARE returns from the slot at once, so
// any clean-up has to come before it.
class TestLinearSolvers : public QObject
{
    Q_OBJECT

private slots:
    void gaussSmallSystems_data();
    void gaussSmallSystems();
    void gaussCancelledOnEntryTouchesNothing();
    void solveResiduals_data();
    void solveResiduals();
    void solveSetMatchesSingleSolves_data();
    void solveSetMatchesSingleSolves();
    void blockedFactorsMatchRowByRowForm_data();
    void blockedFactorsMatchRowByRowForm();
    void factorsDoNotDependOnThreads();
    void singularMatrixIsReported_data();
    void singularMatrixIsReported();
    void progressAddsUpPerRow();
    void cancelAtAReportStops_data();
    void cancelAtAReportStops();
    void solveCancelStops();
    void cancelFromAnotherThread();
    void emptySystems();
    void naturalCubicSpline();
};

void TestLinearSolvers::gaussSmallSystems_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<Vec>("A");
    QTest::addColumn<Vec>("B"); // m right-hand sides one after the other
    QTest::addColumn<bool>("ok");
    QTest::addColumn<Vec>("X");

    QTest::newRow("1x1") << 1 << Vec{2} << Vec{6} << true << Vec{3};
    QTest::newRow("1x1 zero") << 1 << Vec{0} << Vec{6} << false << Vec{};
    QTest::newRow("rows exchanged") << 2 << Vec{0, 1, 1, 0} << Vec{2, 3} << true << Vec{3, 2};
    QTest::newRow("first column zero") << 2 << Vec{0, 1, 0, 2} << Vec{1, 1} << false << Vec{};
    // The second row is twice the first, so elimination leaves an exact 0 as the last pivot. The
    // solver must test that one too, although no rows remain below it.
    QTest::newRow("last diagonal zero") << 2 << Vec{1, 2, 2, 4} << Vec{1, 2} << false << Vec{};
    // [[2, 1, -1], [-3, -1, 2], [-2, 1, 2]] has the solution (2, 3, -1) for (8, -11, -3);
    // the second right-hand side is A·(1, -2, 0.5).
    QTest::newRow("two right-hand sides")
        << 3 << Vec{2, 1, -1, -3, -1, 2, -2, 1, 2} << Vec{8, -11, -3, -0.5, 0, -3} << true
        << Vec{2, 3, -1, 1, -2, 0.5};
}

void TestLinearSolvers::gaussSmallSystems()
{
    QFETCH(int, n);
    QFETCH(Vec, A);
    QFETCH(Vec, B);
    QFETCH(bool, ok);
    QFETCH(Vec, X);
    TaskFeedback feedback;
    // The number of right-hand sides follows from the data: six values with n = 3 make two.
    const int m = int(B.size()) / n;
    QCOMPARE(Gauss(A.data(), n, B.data(), m, &feedback), ok);
    // Singular rows carry an empty X, and B holds no solution to compare.
    if (!ok) return;
    // Gauss returns the solutions in B itself, in the same one-after-the-other layout.
    for (size_t k = 0; k < X.size(); ++k) QVERIFY2(std::fabs(B[k] - X[k]) < 1e-13, qPrintable(QString::number(k)));
}

void TestLinearSolvers::gaussCancelledOnEntryTouchesNothing()
{
    Vec A = randomMatrix(4, 1), B = {1, 2, 3, 4};
    // Copies taken before the call, so that an exact comparison shows any write to either array.
    const Vec A0 = A, B0 = B;
    TaskFeedback feedback;
    feedback.cancel();
    QVERIFY(!Gauss(A.data(), 4, B.data(), 1, &feedback));
    QCOMPARE(A, A0);
    QCOMPARE(B, B0);
}

void TestLinearSolvers::solveResiduals_data()
{
    QTest::addColumn<Vec>("A");
    QTest::addColumn<double>("tolerance");

    QTest::newRow("random 7") << randomMatrix(7, 7) << 1e-14;
    QTest::newRow("random 100") << randomMatrix(100, 100) << 1e-13;
    // Above the unblocked size, with partial blocks and register-tile edges.
    QTest::newRow("random 389") << randomMatrix(389, 389) << 1e-13;
    // Hilbert matrices are so ill-conditioned that x may be far from the values b was built from.
    // The residual still has to be tiny, which is why the test measures that and not the error in
    // x.
    QTest::newRow("hilbert 8") << hilbert(8) << 1e-14;
    QTest::newRow("hilbert 12") << hilbert(12) << 1e-14;
    // Graded rows: every pivot search has to exchange rows.
    Vec graded = randomMatrix(150, 3);
    // The factor runs from 1e-4 in row 0 to 1e4 in row 8 and starts again at 1e-4 in row 9.
    for (int i = 0; i < 150; ++i)
        for (int j = 0; j < 150; ++j) graded[size_t(i) * 150 + j] *= std::pow(10.0, (i % 9) - 4);
    QTest::newRow("graded 150") << graded << 1e-13;
}

void TestLinearSolvers::solveResiduals()
{
    QFETCH(Vec, A);
    QFETCH(double, tolerance);
    // The order is recovered from the entry count, 151321 giving 389. Rounding guards against a
    // root that falls just below the integer.
    const int n = int(std::lround(std::sqrt(double(A.size()))));
    Vec xTrue(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) xTrue[size_t(i)] = std::sin(1.0 + i);
    const Vec b = multiply(A, xTrue);
    TaskFeedback feedback;

    // The factorisation overwrites LU, so A is kept for the residuals, and b is kept to check what
    // the solve does to rhs.
    Vec LU = A, rhs = b, x(static_cast<size_t>(n), 0.0);
    std::vector<int> piv(static_cast<size_t>(n), -1);
    QVERIFY(LUDecompose(LU.data(), piv.data(), n, &feedback, 1.0));
    QVERIFY(LUSolve(LU.data(), rhs.data(), piv.data(), x.data(), n, &feedback));
    QCOMPARE(rhs, b); // restored to its entry order
    QVERIFY2(relativeResidual(A, x, b) < tolerance, qPrintable(QString::number(relativeResidual(A, x, b))));

    // The same factors solve any number of right-hand sides.
    Vec b2(static_cast<size_t>(n), 1.0), x2(static_cast<size_t>(n));
    QVERIFY(LUSolve(LU.data(), b2.data(), piv.data(), x2.data(), n, &feedback));
    QVERIFY(relativeResidual(A, x2, Vec(static_cast<size_t>(n), 1.0)) < tolerance);

    // Gauss works in place: xg goes in as the right-hand side and comes out as the solution.
    Vec G = A, xg = b;
    QVERIFY(Gauss(G.data(), n, xg.data(), 1, &feedback));
    QVERIFY(relativeResidual(A, xg, b) < tolerance);
}

void TestLinearSolvers::solveSetMatchesSingleSolves_data()
{
    QTest::addColumn<int>("count");
    // One, a full group, a group and a part, two groups and a part.
    for (int count : {1, 2, 6, 7, 13}) QTest::newRow(qPrintable(QString::number(count))) << count;
}

void TestLinearSolvers::solveSetMatchesSingleSolves()
{
    // Several right-hand sides solved together give each the bits of its own solve.
    QFETCH(int, count);
    // A prime order, so no block width above one divides it and a remainder is left at the end.
    const int n = 157;
    Vec LU = randomMatrix(n, 11);
    std::vector<int> piv(static_cast<size_t>(n));
    TaskFeedback feedback;
    QVERIFY(LUDecompose(LU.data(), piv.data(), n, &feedback, 1.0));
    std::vector<Vec> b(static_cast<size_t>(count)), x(static_cast<size_t>(count), Vec(static_cast<size_t>(n)));
    std::vector<double *> bp, xp;
    for (int k = 0; k < count; ++k) {
        b[size_t(k)].resize(static_cast<size_t>(n));
        // The phase and the scale both depend on k, so solutions that were swapped or mixed within
        // a group would show.
        for (int i = 0; i < n; ++i) b[size_t(k)][size_t(i)] = std::cos(0.3 * i + k) * (1 + k);
        // The pointers stay valid because each vector gets its final size before data() is taken
        // and is not resized afterwards.
        bp.push_back(b[size_t(k)].data());
        xp.push_back(x[size_t(k)].data());
    }
    const std::vector<Vec> entry = b;
    QVERIFY(LUSolveSet(LU.data(), count, bp.data(), piv.data(), xp.data(), n, &feedback));
    for (int k = 0; k < count; ++k) {
        Vec reference(static_cast<size_t>(n));
        // The reference uses the factors from LUDecompose itself, so any difference comes from the
        // substitution alone.
        referenceSolve(LU, piv, entry[size_t(k)], reference, n);
        QCOMPARE(x[size_t(k)], reference); // to the bit
        QCOMPARE(b[size_t(k)], entry[size_t(k)]);
        Vec single(static_cast<size_t>(n)), rhs = entry[size_t(k)];
        QVERIFY(LUSolve(LU.data(), rhs.data(), piv.data(), single.data(), n, &feedback));
        QCOMPARE(single, reference);
    }
}

void TestLinearSolvers::blockedFactorsMatchRowByRowForm_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("unblocked 60") << 60;
    QTest::newRow("one block and a half 300") << 300;
    QTest::newRow("three blocks with a ragged end 517") << 517;
}

void TestLinearSolvers::blockedFactorsMatchRowByRowForm()
{
    QFETCH(int, n);
    const Vec A = randomMatrix(n, unsigned(n));
    Vec ref = A, LU = A;
    std::vector<int> refPiv(static_cast<size_t>(n)), piv(static_cast<size_t>(n), -1);
    QVERIFY(referenceLU(ref, refPiv, n));
    TaskFeedback feedback;
    QVERIFY(LUDecompose(LU.data(), piv.data(), n, &feedback, 1.0));
    // Pivots must agree exactly, while the factors below get a tolerance: blocking may change the
    // order of the updates and hence their rounding.
    QCOMPARE(piv, refPiv);
    double worst = 0.0;
    for (size_t k = 0; k < LU.size(); ++k) worst = std::max(worst, std::fabs(LU[k] - ref[k]));
    QVERIFY2(worst < 1e-10, qPrintable(QString::number(worst)));

    // P·A = L·U with L on and below the diagonal and U unit upper triangular.
    Vec PA = A;
    // The exchanges are replayed in ascending i, as they were made; another order would give a
    // different permutation.
    for (int i = 0; i < n; ++i)
        if (piv[size_t(i)] != i)
            for (int j = 0; j < n; ++j) std::swap(PA[size_t(i) * n + j], PA[size_t(piv[size_t(i)]) * n + j]);
    double err = 0.0;
    // Checking one row in seven keeps the triple loop cheap: 74 of the 517 rows in the largest
    // case.
    for (int i = 0; i < n; i += 7) {
        for (int j = 0; j < n; ++j) {
            double s = 0.0;
            // L is zero for k > i and U for k > j, so the sum ends at the smaller index. The
            // stored diagonal belongs to L, so U's own 1 is put in at k == j.
            for (int k = 0; k <= std::min(i, j); ++k) {
                const double u = k == j ? 1.0 : LU[size_t(k) * n + j];
                s += LU[size_t(i) * n + k] * u;
            }
            err = std::max(err, std::fabs(s - PA[size_t(i) * n + j]));
        }
    }
    QVERIFY2(err < 1e-12, qPrintable(QString::number(err)));
}

void TestLinearSolvers::factorsDoNotDependOnThreads()
{
    // Enough rows below each block for the update to be shared out, and a ragged last block.
    const int n = 917;
    const Vec A = randomMatrix(n, 917u);
    TaskFeedback feedback;
    Vec one = A, many = A;
    std::vector<int> pOne(static_cast<size_t>(n)), pMany(static_cast<size_t>(n));
    SetSolverThreads(1);
    QVERIFY(LUDecompose(one.data(), pOne.data(), n, &feedback, 1.0));
    SetSolverThreads(5);
    QVERIFY(LUDecompose(many.data(), pMany.data(), n, &feedback, 1.0));
    // Set back before the comparisons, because a failed one would leave the slot with five threads
    // still set for the tests that follow.
    SetSolverThreads(0);
    QCOMPARE(pMany, pOne);
    QVERIFY(many == one); // bit for bit
}

void TestLinearSolvers::singularMatrixIsReported_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("zeroColumn");
    QTest::addColumn<int>("zeroRow");
    // An index of −1 means that no column, or no row, is cleared.
    QTest::newRow("small, zero column") << 20 << 5 << -1;
    QTest::newRow("small, zero row") << 20 << -1 << 0;
    QTest::newRow("blocked, zero column in the second block") << 400 << 250 << -1;
    QTest::newRow("blocked, zero row") << 400 << -1 << 399;
}

void TestLinearSolvers::singularMatrixIsReported()
{
    QFETCH(int, n);
    QFETCH(int, zeroColumn);
    QFETCH(int, zeroRow);
    Vec A = randomMatrix(n, 11);
    // One loop clears both, with i running down the column and along the row. Elimination only
    // subtracts products with a zero factor from these entries, so they stay exactly 0 and lead to
    // an exactly zero pivot, which merely dependent rows might miss through rounding.
    for (int i = 0; i < n; ++i) {
        if (zeroColumn >= 0) A[size_t(i) * n + zeroColumn] = 0.0;
        if (zeroRow >= 0) A[size_t(zeroRow) * n + i] = 0.0;
    }
    TaskFeedback feedback;
    Vec LU = A;
    std::vector<int> piv(static_cast<size_t>(n));
    QVERIFY(!LUDecompose(LU.data(), piv.data(), n, &feedback, 1.0));
    Vec G = A, b(static_cast<size_t>(n), 1.0);
    QVERIFY(!Gauss(G.data(), n, b.data(), 1, &feedback));
}

void TestLinearSolvers::progressAddsUpPerRow()
{
    Vec A = randomMatrix(10, 5);
    std::vector<int> piv(10);
    TaskFeedback feedback;
    Vec seen;
    feedback.progressObserver = [&](double value) { seen.push_back(value); };
    QVERIFY(LUDecompose(A.data(), piv.data(), 10, &feedback, 30.0));
    QCOMPARE(seen.size(), size_t(10));
    // The amount 30 is shared over 10 rows, so the reports read 3, 6 and so on up to 30.
    for (int i = 0; i < 10; ++i) QVERIFY(std::fabs(seen[size_t(i)] - 3.0 * (i + 1)) < 1e-12);

    // Blocked: reported between blocks of rows and within them, and the total is the same.
    const int n = 700;
    Vec B = randomMatrix(n, 6);
    std::vector<int> pivB(static_cast<size_t>(n));
    feedback.setProgress(10.0);
    // Cleared after setProgress so that seen holds only what the factorisation reports. It adds
    // its 30 to the 10 already there and ends at 40.
    seen.clear();
    QVERIFY(LUDecompose(B.data(), pivB.data(), n, &feedback, 30.0));
    QVERIFY(seen.size() >= 2);
    for (size_t k = 1; k < seen.size(); ++k) QVERIFY(seen[k] > seen[k - 1]);
    QVERIFY(std::fabs(feedback.progress() - 40.0) < 1e-9);

    // Within a step of a larger task (a stability run's position): only the step's slice of the
    // task's bar fills, small system or blocked.
    for (const int size : {10, n}) {
        Vec C = randomMatrix(size, 7);
        std::vector<int> pivC(static_cast<size_t>(size));
        TaskFeedback task;
        task.setProgressMaximum(400.0);
        // The position's own 0 to 50 maps onto 100 to 200 of the task. At 40 the task stands at
        // 100 + 100·40/50 = 180.
        TaskFeedback position(task, 100.0, 200.0);
        position.setProgressMaximum(50.0);
        position.setProgress(10.0);
        QVERIFY(LUDecompose(C.data(), pivC.data(), size, &position, 30.0));
        QVERIFY(std::fabs(position.progress() - 40.0) < 1e-9);
        QVERIFY(std::fabs(task.progress() - 180.0) < 1e-9);
    }
}

void TestLinearSolvers::cancelAtAReportStops_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("row by row") << 50;
    QTest::newRow("blocked") << 600;
}

void TestLinearSolvers::cancelAtAReportStops()
{
    QFETCH(int, n);
    Vec A = randomMatrix(n, 9);
    std::vector<int> piv(static_cast<size_t>(n));
    TaskFeedback feedback;
    int calls = 0;
    // Cancelled at the second report of progress; the factorisation stops there.
    feedback.progressObserver = [&](double) {
        if (++calls == 2) feedback.cancel();
    };
    QVERIFY(!LUDecompose(A.data(), piv.data(), n, &feedback, 1.0));
    // Exactly two calls: nothing more may be reported once the flag is set.
    QCOMPARE(calls, 2);
    QVERIFY(feedback.progress() > 0.0 && feedback.progress() < 1.0);
}

void TestLinearSolvers::solveCancelStops()
{
    // Cancelled before the solve: nothing of it runs, and the factors are left as they were.
    const int n = 30;
    Vec A = randomMatrix(n, 4), b(static_cast<size_t>(n), 1.0), x(static_cast<size_t>(n), 0.0);
    std::vector<int> piv(static_cast<size_t>(n));
    TaskFeedback feedback;
    QVERIFY(LUDecompose(A.data(), piv.data(), n, &feedback, 1.0));
    // Factoring has to finish before the cancel, otherwise there would be no valid factors to
    // compare with.
    const Vec factors = A;
    feedback.cancel();
    QVERIFY(!LUSolve(A.data(), b.data(), piv.data(), x.data(), n, &feedback));
    QCOMPARE(A, factors);
    Vec y(static_cast<size_t>(n)), c(static_cast<size_t>(n), 1.0);
    double *const bs[2] = {b.data(), c.data()};
    double *const xs[2] = {x.data(), y.data()};
    // The solve for several right-hand sides has to honour the flag as well.
    QVERIFY(!LUSolveSet(A.data(), 2, bs, piv.data(), xs, n, &feedback));
}

void TestLinearSolvers::cancelFromAnotherThread()
{
    // A Cancel from another thread, as a window's, stops a large factorisation on its way; the
    // progress stays short of the end.
    const int n = 1600;
    Vec A = randomMatrix(n, 21);
    std::vector<int> piv(static_cast<size_t>(n));
    TaskFeedback feedback;
    std::thread canceller([&feedback] {
        // The time limit ends the wait even if no progress is ever reported, so that join below
        // cannot hang.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Waiting for the first report makes sure the cancel arrives during the factorisation and
        // not before it. Progress is read here while the other thread advances it, so TaskFeedback
        // has to bear use from two threads.
        while (feedback.progress() <= 0.0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        feedback.cancel();
    });
    const bool ok = LUDecompose(A.data(), piv.data(), n, &feedback, 40.0);
    // Joined before any check: a failed QVERIFY returns from the slot, and destroying a thread
    // that is still joinable ends the program.
    canceller.join();
    QVERIFY(!ok);
    QVERIFY(feedback.isCanceled());
    QVERIFY(feedback.progress() > 0.0 && feedback.progress() < 40.0);
}

void TestLinearSolvers::emptySystems()
{
    TaskFeedback cancelled; // nothing to do wins over the flag for the LU pair and Gauss alike
    cancelled.cancel();
    // With n = 0 the null pointers must not be read, and the result is true despite the cancel.
    // LUSolve below treats a negative n in the same way.
    QVERIFY(Gauss(nullptr, 0, nullptr, 0, &cancelled));
    QVERIFY(LUDecompose(nullptr, nullptr, 0, &cancelled, 1.0));
    QVERIFY(LUSolve(nullptr, nullptr, nullptr, nullptr, -1, &cancelled));
    // Without feedback the pair runs to its end.
    Vec A = {4, 1, 2, 3}, b = {1, 2}, x(2);
    std::vector<int> piv(2);
    QVERIFY(LUDecompose(A.data(), piv.data(), 2, nullptr, 1.0));
    QVERIFY(LUSolve(A.data(), b.data(), piv.data(), x.data(), 2, nullptr));
}

void TestLinearSolvers::naturalCubicSpline()
{
    // A natural spline through samples of a straight line is that line.
    const Vec x = {0.0, 0.5, 1.5, 2.0, 3.5};
    Vec y;
    for (double v : x) y.push_back(2.0 * v - 1.0);
    // n counts spans, not points: five samples give four spans, each with its own a, b, c and d.
    const int n = int(x.size()) - 1;
    Vec a(static_cast<size_t>(n)), b(static_cast<size_t>(n)), c(static_cast<size_t>(n)), d(static_cast<size_t>(n));
    QVERIFY(NaturalCubicSpline(n, x.data(), y.data(), a.data(), b.data(), c.data(), d.data()));
    // −1.0 and 4.0 lie outside the samples, where the end spans have to carry on: the line gives
    // −3 and 7 there.
    for (double t : {-1.0, 0.2, 0.5, 1.0, 2.7, 4.0})
        QVERIFY(std::fabs(CubicSplineValue(t, x.data(), n, a.data(), b.data(), c.data(), d.data()) - (2.0 * t - 1.0)) < 1e-12);

    // Through curved data: interpolates and has zero curvature at both ends.
    const Vec yc = {0.0, 1.0, -0.5, 0.3, 2.0};
    QVERIFY(NaturalCubicSpline(n, x.data(), yc.data(), a.data(), b.data(), c.data(), d.data()));
    for (int k = 0; k <= n; ++k)
        QVERIFY(std::fabs(CubicSplineValue(x[size_t(k)], x.data(), n, a.data(), b.data(), c.data(), d.data()) - yc[size_t(k)]) < 1e-12);
    // The second derivative of a·x³ + b·x² + c·x + d. The coefficients apply to x itself, not to
    // the distance from the span's start, so the last check uses the last point with span n − 1.
    QVERIFY(std::fabs(6.0 * a[0] * x[0] + 2.0 * b[0]) < 1e-12);
    QVERIFY(std::fabs(6.0 * a[size_t(n - 1)] * x[size_t(n)] + 2.0 * b[size_t(n - 1)]) < 1e-12);

    Vec big(52, 0.0);
    for (int k = 0; k < 52; ++k) big[size_t(k)] = k;
    Vec w(51);
    // 51 spans are refused. One array can stand in for all four outputs because only the return
    // value is checked.
    QVERIFY(!NaturalCubicSpline(51, big.data(), big.data(), w.data(), w.data(), w.data(), w.data()));
}

// Supplies a main without a GUI application. The .moc include has to follow the class, since a
// class with Q_OBJECT defined in a .cpp needs its generated code compiled in the same unit.
QTEST_GUILESS_MAIN(TestLinearSolvers)
#include "test_linearsolvers.moc"
