// Throughput of LUDecompose on dense random systems, beside OpenBLAS's dgetrf on the same
// matrix, both on one thread and both on the same number of threads (SolverThreads(), or
// --threads T). Usage: core_bench_lu [--threads T] [n ...] (default 1000 2000 5000).
// Prints seconds and GFLOP/s (2/3 n³ flops) for each, checks that both chose the same pivots
// and that LUSolve's residual is small, and gives the longest wait of the event loop in the LU.
// OpenBLAS falls back to older kernels on processors it does not know (it names the kernels it
// uses); OPENBLAS_CORETYPE=SkylakeX makes it use its AVX-512 ones where the processor has them.

#include "core/TaskFeedback.h"
#include "core/LinearSolvers.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#ifdef PLUMO_HAVE_OPENBLAS
extern "C" {
void dgetrf_(const int *m, const int *n, double *a, const int *lda, int *ipiv, int *info);
void openblas_set_num_threads(int n);
char *openblas_get_corename(void);
}
#endif

namespace {

double seconds(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // the solver's event hook then really runs the event loop
    std::vector<int> sizes;
    int threads = SolverThreads();
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--threads" && i + 1 < argc) {
            threads = std::max(1, std::atoi(argv[++i]));
            continue;
        }
        const int n = std::atoi(argv[i]);
        if (n > 0) sizes.push_back(n);
    }
    if (sizes.empty()) sizes = {1000, 2000, 5000};
#ifdef PLUMO_HAVE_OPENBLAS
    std::printf("OpenBLAS kernels: %s\n", openblas_get_corename());
#endif

    for (const int t : {1, threads}) {
    SetSolverThreads(t);
#ifdef PLUMO_HAVE_OPENBLAS
    openblas_set_num_threads(t);
#endif
    std::printf("%d thread%s\n", t, t == 1 ? "" : "s");
    std::printf("%6s  %12s %10s  %12s %10s  %7s  %8s  %10s  %10s\n", "n", "LUDecompose s", "GFLOP/s",
                "dgetrf s", "GFLOP/s", "ratio", "pivdiff", "residual", "max gap s");
    for (const int n : sizes) {
        const size_t N = size_t(n);
        std::mt19937_64 rng(12345 + n);
        std::uniform_real_distribution<double> dist(-1.0, 1.0);
        std::vector<double> A(N * N);
        for (double &v : A) v = dist(rng);
        const double flops = 2.0 / 3.0 * double(n) * double(n) * double(n);

        std::vector<double> LU = A;
        std::vector<int> piv(N);
        TaskFeedback feedback;
        // The longest a Cancel waits: between reports of progress, and from the start to the
        // first and from the last to the end.
        auto t0 = std::chrono::steady_clock::now();
        auto lastEvent = t0;
        double maxGap = 0.0;
        feedback.progressObserver = [&](double) {
            maxGap = std::max(maxGap, seconds(lastEvent));
            lastEvent = std::chrono::steady_clock::now();
        };
        const bool ok = LUDecompose(LU.data(), piv.data(), n, &feedback, 100.0);
        const double tOwn = seconds(t0);
        maxGap = std::max(maxGap, seconds(lastEvent));

        // Residual of one solve, relative to |A| |x|.
        std::vector<double> xTrue(N), b(N, 0.0), x(N);
        for (double &v : xTrue) v = dist(rng);
        for (size_t i = 0; i < N; ++i)
            for (size_t j = 0; j < N; ++j) b[i] += A[i * N + j] * xTrue[j];
        double residual = -1.0;
        if (ok && LUSolve(LU.data(), b.data(), piv.data(), x.data(), n, &feedback)) {
            double rmax = 0.0, scale = 0.0;
            for (size_t i = 0; i < N; ++i) {
                double s = -b[i], a = std::fabs(b[i]);
                for (size_t j = 0; j < N; ++j) {
                    s += A[i * N + j] * x[j];
                    a += std::fabs(A[i * N + j] * x[j]);
                }
                rmax = std::max(rmax, std::fabs(s));
                scale = std::max(scale, a);
            }
            residual = rmax / scale;
        }

        double tBlas = -1.0;
        int pivDiff = -1;
#ifdef PLUMO_HAVE_OPENBLAS
        // dgetrf is column-major: give it the transpose so that it factors the same matrix with
        // the same row exchanges.
        std::vector<double> At(N * N);
        for (size_t i = 0; i < N; ++i)
            for (size_t j = 0; j < N; ++j) At[j * N + i] = A[i * N + j];
        std::vector<int> ipiv(N);
        int info = 0;
        t0 = std::chrono::steady_clock::now();
        dgetrf_(&n, &n, At.data(), &n, ipiv.data(), &info);
        tBlas = seconds(t0);
        pivDiff = 0;
        for (size_t i = 0; i < N; ++i)
            if (ipiv[i] - 1 != piv[i]) ++pivDiff;
#endif
        std::printf("%6d  %12.3f %10.2f  %12.3f %10.2f  %7.2f  %8d  %10.2e  %10.3f%s\n", n, tOwn,
                    flops / tOwn * 1e-9, tBlas, tBlas > 0 ? flops / tBlas * 1e-9 : 0.0,
                    tBlas > 0 ? tBlas / tOwn : 0.0, pivDiff, residual, maxGap, ok ? "" : "  (failed)");
        std::fflush(stdout);
    }
    if (threads == 1) break;
    }
    return 0;
}
