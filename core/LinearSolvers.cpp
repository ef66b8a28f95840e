#include "core/LinearSolvers.h"

#include "core/TaskFeedback.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PLUMO_X86_KERNELS 1
#endif

// ---------------------------------------------------------------------------------------------
// Gauss elimination
// ---------------------------------------------------------------------------------------------

bool Gauss(double *A, int n, double *B, int m, const TaskFeedback *feedback)
{
    if (n <= 0) return true;
    if (TaskFeedback::Canceled(feedback)) return false;
    if (m < 0) m = 0;
    const size_t N = size_t(n);

    for (int i = 0; i < n - 1; ++i) {
        // Largest modulus in column i; a later row wins only when strictly greater.
        int pivot = i;
        double best = std::fabs(A[i * N + i]);
        for (int k = i + 1; k < n; ++k) {
            const double v = std::fabs(A[k * N + i]);
            if (v > best) {
                best = v;
                pivot = k;
            }
        }
        if (!(best > 0.0)) return false;

        double *rowI = A + i * N;
        if (pivot != i) {
            double *rowP = A + size_t(pivot) * N;
            for (int j = i; j < n; ++j) std::swap(rowI[j], rowP[j]);
            for (int r = 0; r < m; ++r) std::swap(B[r * N + i], B[r * N + pivot]);
        }

        for (int k = i + 1; k < n; ++k) {
            double *rowK = A + k * N;
            const double f = -rowK[i] / rowI[i];
            rowK[i] = 0.0;
            if (f == 0.0) continue;
            for (int j = i + 1; j < n; ++j) rowK[j] += f * rowI[j];
            for (int r = 0; r < m; ++r) B[r * N + k] += f * B[r * N + i];
        }
    }

    for (int i = n - 1; i >= 0; --i) {
        double *rowI = A + i * N;
        if (rowI[i] == 0.0) return false;
        const double inv = 1.0 / rowI[i];
        for (int j = i + 1; j < n; ++j) rowI[j] *= inv;
        for (int r = 0; r < m; ++r) B[r * N + i] *= inv;
        for (int k = 0; k < i; ++k) {
            double *rowK = A + k * N;
            const double u = rowK[i];
            for (int j = i + 1; j < n; ++j) rowK[j] -= u * rowI[j];
            for (int r = 0; r < m; ++r) B[r * N + k] -= u * B[r * N + i];
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// LU factorisation
//
// Right-looking and blocked: each block of kBlock columns is factored as a tall panel
// (recursively, so that most of its work is matrix products as well), then the block's rows of
// U are solved and the trailing matrix receives one rank-kBlock update through a packed matrix
// product with a register-tiled kernel. A panel exchanges rows within its own columns; the
// other columns receive the same exchanges before they are next read, so the blocking changes
// neither the pivot order nor the layout of the factors.
// ---------------------------------------------------------------------------------------------

namespace {

constexpr int kUnblockedMax = 128; // below this size the plain row-by-row form is as fast
constexpr int kBlock = 192;        // columns per block of the outer factorisation
constexpr int kPanelLeaf = 16;     // panel width factored column by column
constexpr int kSolveLeaf = 16;     // rows of U solved row by row
constexpr int kMC = 96;            // rows of A packed per pass (L2-resident); a multiple of every MR
constexpr int kKC = 256;           // depth of one packed product (>= kBlock)
constexpr int kNC = 2016;          // columns of B packed per pass; a multiple of every NR

static_assert(kKC >= kBlock, "one block update must be one packed product");
// Packed rows of U are addressed by whole register-tile strips from the block's end.
static_assert(kBlock % 24 == 0 && kBlock % 8 == 0, "a block spans whole strips of every tile width");

// Work space of the packed products, allocated once per factorisation.
// Left uninitialised: packing writes every value a product reads, and untouched pages cost
// nothing until a thread first packs into them.
struct PackBuffers {
    std::unique_ptr<double[]> a, b;
    PackBuffers() : a(new double[size_t(kMC) * kKC]), b(new double[size_t(kKC) * (kNC + 24)]) {}
};

// C (m x nn) -= A (m x k) · B (k x nn), all row-major; the three blocks do not overlap.
using GemmFn = void (*)(int m, int nn, int k, const double *A, size_t lda, const double *B,
                        size_t ldb, double *C, size_t ldc, PackBuffers &buf);

// Register-tile kernels: C (MR x NR, leading dimension ldc) -= Ap·Bp over depth k, with Ap
// packed as k columns of MR values and Bp as k rows of NR values.
template <int MR, int NR>
void kernelGeneric(int k, const double *Ap, const double *Bp, double *C, size_t ldc)
{
    double acc[MR][NR] = {};
    for (int p = 0; p < k; ++p) {
        const double *a = Ap + p * MR;
        const double *b = Bp + p * NR;
        for (int r = 0; r < MR; ++r)
            for (int c = 0; c < NR; ++c) acc[r][c] += a[r] * b[c];
    }
    for (int r = 0; r < MR; ++r)
        for (int c = 0; c < NR; ++c) C[r * ldc + c] -= acc[r][c];
}

#ifdef PLUMO_X86_KERNELS
// 6 x 8 tile: 12 accumulators in the 16 AVX registers.
__attribute__((target("avx2,fma"))) void kernelAvx2(int k, const double *Ap, const double *Bp,
                                                       double *C, size_t ldc)
{
    __m256d acc[6][2];
#pragma GCC unroll 6
    for (auto &row : acc) row[0] = row[1] = _mm256_setzero_pd();
    for (int p = 0; p < k; ++p) {
        const __m256d b0 = _mm256_loadu_pd(Bp);
        const __m256d b1 = _mm256_loadu_pd(Bp + 4);
#pragma GCC unroll 6
        for (int r = 0; r < 6; ++r) {
            const __m256d a = _mm256_broadcast_sd(Ap + r);
            acc[r][0] = _mm256_fmadd_pd(a, b0, acc[r][0]);
            acc[r][1] = _mm256_fmadd_pd(a, b1, acc[r][1]);
        }
        Ap += 6;
        Bp += 8;
    }
#pragma GCC unroll 6
    for (int r = 0; r < 6; ++r) {
        double *row = C + r * ldc;
        _mm256_storeu_pd(row, _mm256_sub_pd(_mm256_loadu_pd(row), acc[r][0]));
        _mm256_storeu_pd(row + 4, _mm256_sub_pd(_mm256_loadu_pd(row + 4), acc[r][1]));
    }
}

// 8 x 24 tile: 24 accumulators in the 32 AVX-512 registers.
__attribute__((target("avx512f"))) void kernelAvx512(int k, const double *Ap, const double *Bp,
                                                        double *C, size_t ldc)
{
    __m512d acc[8][3];
#pragma GCC unroll 8
    for (auto &row : acc) row[0] = row[1] = row[2] = _mm512_setzero_pd();
    for (int p = 0; p < k; ++p) {
        const __m512d b0 = _mm512_loadu_pd(Bp);
        const __m512d b1 = _mm512_loadu_pd(Bp + 8);
        const __m512d b2 = _mm512_loadu_pd(Bp + 16);
#pragma GCC unroll 8
        for (int r = 0; r < 8; ++r) {
            const __m512d a = _mm512_set1_pd(Ap[r]);
            acc[r][0] = _mm512_fmadd_pd(a, b0, acc[r][0]);
            acc[r][1] = _mm512_fmadd_pd(a, b1, acc[r][1]);
            acc[r][2] = _mm512_fmadd_pd(a, b2, acc[r][2]);
        }
        Ap += 8;
        Bp += 24;
    }
#pragma GCC unroll 8
    for (int r = 0; r < 8; ++r) {
        double *row = C + r * ldc;
#pragma GCC unroll 3
        for (int v = 0; v < 3; ++v)
            _mm512_storeu_pd(row + 8 * v, _mm512_sub_pd(_mm512_loadu_pd(row + 8 * v), acc[r][v]));
    }
}
#endif

// Ap <- rows [0, m) x columns [0, k) of A, in MR-row strips, zero-padded to full strips.
template <int MR>
void packA(int m, int k, const double *A, size_t lda, double *Ap)
{
    for (int i0 = 0; i0 < m; i0 += MR) {
        const int mr = std::min(MR, m - i0);
        for (int r = 0; r < mr; ++r) {
            const double *src = A + size_t(i0 + r) * lda;
            for (int p = 0; p < k; ++p) Ap[p * MR + r] = src[p];
        }
        for (int r = mr; r < MR; ++r)
            for (int p = 0; p < k; ++p) Ap[p * MR + r] = 0.0;
        Ap += size_t(k) * MR;
    }
}

// Bp <- rows [0, k) x columns [0, nn) of B, in NR-column strips, zero-padded.
template <int NR>
void packB(int k, int nn, const double *B, size_t ldb, double *Bp)
{
    for (int j0 = 0; j0 < nn; j0 += NR) {
        const int nr = std::min(NR, nn - j0);
        for (int p = 0; p < k; ++p) {
            const double *src = B + size_t(p) * ldb + j0;
            double *dst = Bp + p * NR;
            int c = 0;
            for (; c < nr; ++c) dst[c] = src[c];
            for (; c < NR; ++c) dst[c] = 0.0;
        }
        Bp += size_t(k) * NR;
    }
}

// C (m x nn) -= Ap · Bp, with Ap packed by packA (m rows, depth k) and Bp by packB (nn columns).
template <int MR, int NR, void (*Kernel)(int, const double *, const double *, double *, size_t)>
void multiplyPackedT(int m, int nn, int k, const double *Ap, const double *Bp, double *C, size_t ldc)
{
    double edge[MR * NR];
    for (int jr = 0; jr < nn; jr += NR) {
        const int nr = std::min(NR, nn - jr);
        const double *Bs = Bp + size_t(jr / NR) * k * NR;
        for (int ir = 0; ir < m; ir += MR) {
            const int mr = std::min(MR, m - ir);
            const double *As = Ap + size_t(ir / MR) * k * MR;
            double *Ct = C + size_t(ir) * ldc + jr;
            if (mr == MR && nr == NR) {
                Kernel(k, As, Bs, Ct, ldc);
            } else {
                // Same products in the same order as a whole tile, so edges round alike.
                std::memset(edge, 0, sizeof edge);
                Kernel(k, As, Bs, edge, NR);
                for (int r = 0; r < mr; ++r)
                    for (int c = 0; c < nr; ++c) Ct[r * ldc + c] += edge[r * NR + c];
            }
        }
    }
}

template <int MR, int NR, void (*Kernel)(int, const double *, const double *, double *, size_t)>
void gemmSubtractT(int m, int nn, int k, const double *A, size_t lda, const double *B, size_t ldb,
                   double *C, size_t ldc, PackBuffers &buf)
{
    static_assert(kMC % MR == 0 && kNC % NR == 0, "pack blocks hold whole tiles");
    if (m <= 0 || nn <= 0 || k <= 0) return;
    for (int pc = 0; pc < k; pc += kKC) {
        const int kc = std::min(kKC, k - pc);
        for (int jc = 0; jc < nn; jc += kNC) {
            const int nc = std::min(kNC, nn - jc);
            packB<NR>(kc, nc, B + size_t(pc) * ldb + jc, ldb, buf.b.get());
            for (int ic = 0; ic < m; ic += kMC) {
                const int mc = std::min(kMC, m - ic);
                packA<MR>(mc, kc, A + size_t(ic) * lda + pc, lda, buf.a.get());
                multiplyPackedT<MR, NR, Kernel>(mc, nc, kc, buf.a.get(), buf.b.get(),
                                                C + size_t(ic) * ldc + jc, ldc);
            }
        }
    }
}

// The product routines of one register tile, chosen once for the processor.
struct ProductKernels {
    int mr, nr;
    GemmFn gemm;
    void (*packA)(int m, int k, const double *A, size_t lda, double *Ap);
    void (*packB)(int k, int nn, const double *B, size_t ldb, double *Bp);
    void (*multiply)(int m, int nn, int k, const double *Ap, const double *Bp, double *C, size_t ldc);
};

template <int MR, int NR, void (*Kernel)(int, const double *, const double *, double *, size_t)>
ProductKernels makeKernels()
{
    return {MR, NR, gemmSubtractT<MR, NR, Kernel>, packA<MR>, packB<NR>, multiplyPackedT<MR, NR, Kernel>};
}

ProductKernels selectKernels()
{
#ifdef PLUMO_X86_KERNELS
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return makeKernels<8, 24, kernelAvx512>();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return makeKernels<6, 8, kernelAvx2>();
#endif
    return makeKernels<4, 8, kernelGeneric<4, 8>>();
}

const ProductKernels products = selectKernels();
const GemmFn gemmSubtract = products.gemm;

// Rows [r0, r1) of U over columns [j0, j1): each row minus the combination of the rows above
// it, divided by its pivot (L's diagonal). Halved recursively so that most of the work is a
// matrix product; the leaves take the columns in chunks that stay in cache.
void solveURows(double *A, size_t n, int r0, int r1, int j0, int j1, PackBuffers &buf)
{
    if (r1 - r0 > kSolveLeaf) {
        const int h = r0 + (r1 - r0) / 2;
        solveURows(A, n, r0, h, j0, j1, buf);
        gemmSubtract(r1 - h, j1 - j0, h - r0, A + size_t(h) * n + r0, n, A + size_t(r0) * n + j0, n,
                     A + size_t(h) * n + j0, n, buf);
        solveURows(A, n, h, r1, j0, j1, buf);
        return;
    }
    constexpr int chunk = 512;
    for (int c0 = j0; c0 < j1; c0 += chunk) {
        const int c1 = std::min(j1, c0 + chunk);
        for (int i = r0; i < r1; ++i) {
            double *row = A + size_t(i) * n;
            for (int l = r0; l < i; ++l) {
                const double f = row[l];
                if (f == 0.0) continue;
                const double *rowL = A + size_t(l) * n;
                for (int j = c0; j < c1; ++j) row[j] -= f * rowL[j];
            }
            const double d = row[i];
            for (int j = c0; j < c1; ++j) row[j] /= d;
        }
    }
}

// One elimination step on column i, applied to columns (i, c1): pivot search, exchange of the
// rows over the panel's columns [p0, p1), scaling of row i of U and update of the rows below.
// False on a zero pivot.
bool eliminateColumn(double *A, size_t n, int *pivots, int i, int c1, int p0, int p1)
{
    int p = i;
    double best = std::fabs(A[size_t(i) * n + i]);
    for (size_t k = size_t(i) + 1; k < n; ++k) {
        const double v = std::fabs(A[k * n + i]);
        if (v > best) {
            best = v;
            p = int(k);
        }
    }
    pivots[i] = p;
    double *rowI = A + size_t(i) * n;
    if (p != i) std::swap_ranges(rowI + p0, rowI + p1, A + size_t(p) * n + p0);
    const double d = rowI[i];
    if (d == 0.0) return false;
    for (int j = i + 1; j < c1; ++j) rowI[j] /= d;
    for (size_t k = size_t(i) + 1; k < n; ++k) {
        double *rowK = A + k * n;
        const double f = rowK[i];
        if (f == 0.0) continue;
        for (int j = i + 1; j < c1; ++j) rowK[j] -= f * rowI[j];
    }
    return true;
}

// Columns [c0, c1) of a panel leaf eliminated one after the other, as eliminateColumn would, but
// with the pivot search of each column done while the rows below receive the previous step's
// update: one pass over the rows per column instead of two.
template <class Tick>
bool eliminateLeaf(double *A, size_t n, int *pivots, int c0, int c1, int p0, int p1, const Tick &tick)
{
    int p = c0;
    {
        double best = std::fabs(A[size_t(c0) * n + c0]);
        for (size_t k = size_t(c0) + 1; k < n; ++k) {
            const double v = std::fabs(A[k * n + c0]);
            if (v > best) {
                best = v;
                p = int(k);
            }
        }
    }
    for (int i = c0; i < c1; ++i) {
        pivots[i] = p;
        double *rowI = A + size_t(i) * n;
        if (p != i) std::swap_ranges(rowI + p0, rowI + p1, A + size_t(p) * n + p0);
        const double d = rowI[i];
        if (d == 0.0) return false;
        for (int j = i + 1; j < c1; ++j) rowI[j] /= d;
        const int s = i + 1; // the next column, searched during the update
        if (s < c1) {
            double best = 0.0;
            p = s;
            for (size_t k = size_t(s); k < n; ++k) {
                double *rowK = A + k * n;
                const double f = rowK[i];
                if (f != 0.0)
                    for (int j = s; j < c1; ++j) rowK[j] -= f * rowI[j];
                const double v = std::fabs(rowK[s]);
                if (k == size_t(s)) {
                    best = v;
                } else if (v > best) {
                    best = v;
                    p = int(k);
                }
            }
        }
        tick();
    }
    return true;
}

// Who is waiting on a panel: it counts the eliminated columns and, when the calling thread
// factors the panel, tick reports progress and reads the cancel flag between columns.
struct PanelWatch {
    std::atomic<int> *columns = nullptr;
    const std::function<void()> *tick = nullptr;
};

// Factors the columns [c0, c1) over rows [c0, n), recursively halving the width. Rows are
// exchanged over the columns [p0, p1) of the whole panel only: the rest of the matrix receives
// the exchanges later, so that it can be updated meanwhile.
bool factorPanel(double *A, size_t n, int *pivots, int c0, int c1, int p0, int p1, PackBuffers &buf,
                 const PanelWatch &watch = {})
{
    if (c1 - c0 <= kPanelLeaf) {
        return eliminateLeaf(A, n, pivots, c0, c1, p0, p1, [&watch] {
            if (watch.columns) watch.columns->fetch_add(1);
            if (watch.tick) (*watch.tick)();
        });
    }
    const int h = c0 + (c1 - c0) / 2;
    if (!factorPanel(A, n, pivots, c0, h, p0, p1, buf, watch)) return false;
    solveURows(A, n, c0, h, h, c1, buf);
    gemmSubtract(int(n) - h, c1 - h, h - c0, A + size_t(h) * n + c0, n, A + size_t(c0) * n + h, n,
                 A + size_t(h) * n + h, n, buf);
    return factorPanel(A, n, pivots, h, c1, p0, p1, buf, watch);
}

// The exchanges of rows [i0, i1) applied to the columns [c0, c1).
void exchangeRows(double *A, size_t n, const int *pivots, int i0, int i1, int c0, int c1)
{
    for (int i = i0; i < i1; ++i) {
        const int p = pivots[i];
        if (p != i) std::swap_ranges(A + size_t(i) * n + c0, A + size_t(i) * n + c1, A + size_t(p) * n + c0);
    }
}

// Threads that stay for one factorisation and run each of its phases together with the calling
// thread (member 0). Between phases they sleep, so that a loaded machine loses no core to them.
class SolverTeam
{
public:
    explicit SolverTeam(int helpers)
    {
        for (int t = 0; t < helpers; ++t) {
            try {
                threads.emplace_back([this, t] { serve(t + 1); });
            } catch (const std::system_error &) {
                break; // fewer helpers: the work is shared out dynamically anyway
            }
        }
    }
    ~SolverTeam()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            quit = true;
        }
        wake.notify_all();
        for (std::thread &t : threads) t.join();
    }
    int size() const { return int(threads.size()) + 1; }

    // Runs job(member) on every member and returns when all are done. The calling thread calls
    // idle() every few milliseconds while it waits for the others.
    void run(const std::function<void(int)> &job, const std::function<void()> &idle)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            current = &job;
            pending = int(threads.size());
            ++generation;
        }
        wake.notify_all();
        job(0);
        std::unique_lock<std::mutex> lock(mutex);
        while (pending > 0) {
            if (!finished.wait_for(lock, std::chrono::milliseconds(5), [this] { return pending == 0; })) {
                lock.unlock();
                idle();
                lock.lock();
            }
        }
    }

private:
    void serve(int member)
    {
        long seen = 0;
        for (;;) {
            const std::function<void(int)> *job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return quit || generation != seen; });
                if (quit) return;
                seen = generation;
                job = current;
            }
            (*job)(member);
            std::lock_guard<std::mutex> lock(mutex);
            if (--pending == 0) finished.notify_all();
        }
    }

    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable wake, finished;
    const std::function<void(int)> *current = nullptr;
    long generation = 0;
    int pending = 0;
    bool quit = false;
};

} // namespace

namespace {
std::atomic<int> solverThreads{0};
} // namespace

void SetSolverThreads(int count)
{
    solverThreads = std::max(0, count);
}

int SolverThreads()
{
    const int set = solverThreads;
    return set > 0 ? set : int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

bool LUDecompose(double *A, int *pivots, int n, TaskFeedback *feedback, double progressStep)
{
    if (n <= 0) return true;
    const size_t N = size_t(n);
    // The factorisation counts its progress in rows; a step of the caller's feedback maps them
    // onto the caller's progressStep.
    std::optional<TaskFeedback> step;
    if (feedback) {
        const double from = feedback->progress();
        step.emplace(*feedback, from, from + progressStep);
        step->setProgressMaximum(n);
    }
    TaskFeedback *const rows = step ? &*step : nullptr;

    if (n <= kUnblockedMax) {
        for (int i = 0; i < n; ++i) {
            if (!eliminateColumn(A, N, pivots, i, n, 0, n)) return false;
            if (rows) rows->addProgress(1.0);
            if (TaskFeedback::Canceled(rows)) return false;
        }
        return true;
    }

    // Each block of columns goes through two phases shared out in small tasks: (1) its row
    // exchanges are applied outside the panel and its rows of U are solved and packed, by
    // column ranges; (2) the trailing matrix is updated by tiles, the next panel's columns first,
    // so that whoever finishes them factors the next panel while the others go on. Every element
    // sees the same products in the same order whoever computes it, so the factors do not
    // depend on the number of threads. The calling thread takes tasks too and, between them,
    // reports progress and checks the cancel flag a few dozen times a second.
    const ProductKernels &K = products;
    const int NR = K.nr;
    const int wanted = std::max(1, std::min(SolverThreads(), (n - kBlock) / kMC + 1));
    SolverTeam team(wanted - 1);
    const int members = team.size();
    std::vector<PackBuffers> buffers(static_cast<size_t>(members)); // each member's work space
    auto bufferOf = [&](int member) -> PackBuffers & { return buffers[size_t(member)]; };
    std::vector<double> packedU(size_t(kBlock) * size_t(n + NR)); // the block's rows of U, packed
    std::vector<double> packedL(size_t(kBlock) * size_t(n + kMC)); // its columns of L below, packed
    const int solveWidth = NR * std::max(1, 192 / NR);            // columns per U-solve task
    const int updateWidth = NR * std::max(1, 960 / NR);           // columns per update task
    constexpr int exchangeWidth = 1024;                           // columns per row-exchange task

    using Clock = std::chrono::steady_clock;
    constexpr auto pollInterval = std::chrono::milliseconds(25);
    Clock::time_point lastPoll = Clock::now();
    double done = 0.0; // rows factored before the current block
    int blockRows = 0, blockTasks = 1, tasksBefore = 0, polledAt = 0;
    bool cancelled = false;
    std::atomic<int> next{0}, finished{0}, nextPanelReady{0}, panelColumns{0};
    std::atomic<bool> stop{false}, singular{false};

    // Calling thread only: progress within the block by finished tasks, then the cancel flag.
    auto poll = [&] {
        if (cancelled) return;
        const int tasksDone = tasksBefore + finished.load() + panelColumns.load();
        if (tasksDone <= polledAt || Clock::now() - lastPoll < pollInterval) return;
        polledAt = tasksDone;
        if (rows) rows->setProgress(done + blockRows * double(tasksDone) / double(blockTasks + 1));
        lastPoll = Clock::now();
        if (TaskFeedback::Canceled(rows)) {
            cancelled = true;
            stop = true;
        }
    };
    auto runPhase = [&](int count, const std::function<void(int task, int member)> &task) {
        next = 0;
        finished = 0;
        const std::function<void(int)> job = [&](int member) {
            while (!stop) {
                const int t = next.fetch_add(1);
                if (t >= count) break;
                task(t, member);
                finished.fetch_add(1);
                if (member == 0) poll();
            }
        };
        team.run(job, poll);
    };
    const std::function<void()> tick = poll;

    // Work units of a block for the progress within it: its tasks and the columns of the panels
    // factored meanwhile.
    auto beginBlock = [&](int i0) {
        const int i1 = std::min(n, i0 + kBlock), i2 = std::min(n, i1 + kBlock), m = n - i1;
        const int rowBlocks = (m + kMC - 1) / kMC;
        const int updateChunks = m > 0 ? 1 + (n - i2 + updateWidth - 1) / updateWidth : 0;
        blockRows = i1 - i0;
        blockTasks = (m + solveWidth - 1) / solveWidth + (i0 + exchangeWidth - 1) / exchangeWidth +
                     rowBlocks * (updateChunks + 1) + (i2 - i1) + (i0 == 0 ? i1 : 0);
        tasksBefore = 0;
        polledAt = 0;
        panelColumns = 0;
    };

    beginBlock(0);
    if (!factorPanel(A, N, pivots, 0, std::min(n, kBlock), 0, std::min(n, kBlock), bufferOf(0),
                     PanelWatch{&panelColumns, &tick}))
        return false;
    if (cancelled) return false;
    for (int i0 = 0; i0 < n && !stop; i0 += kBlock) {
        const int i1 = std::min(n, i0 + kBlock), i2 = std::min(n, i1 + kBlock);
        const int kc = i1 - i0, m = n - i1;
        const int solveTasks = (m + solveWidth - 1) / solveWidth;
        const int exchangeTasks = (i0 + exchangeWidth - 1) / exchangeWidth;
        const int rowBlocks = (m + kMC - 1) / kMC;
        const int updateChunks = m > 0 ? 1 + (n - i2 + updateWidth - 1) / updateWidth : 0;
        if (i0 > 0) beginBlock(i0);

        runPhase(solveTasks + exchangeTasks + rowBlocks, [&](int t, int member) {
            if (t >= solveTasks + exchangeTasks) {
                const int rb = t - solveTasks - exchangeTasks;
                const int r0 = i1 + rb * kMC, r1 = std::min(n, r0 + kMC);
                K.packA(r1 - r0, kc, A + size_t(r0) * N + i0, N, packedL.data() + size_t(rb) * kMC * kc);
            } else if (t < solveTasks) {
                const int j0 = i1 + t * solveWidth, j1 = std::min(n, j0 + solveWidth);
                exchangeRows(A, N, pivots, i0, i1, j0, j1);
                solveURows(A, N, i0, i1, j0, j1, bufferOf(member));
                K.packB(kc, j1 - j0, A + size_t(i0) * N + j0, N, packedU.data() + size_t(t * solveWidth / NR) * kc * NR);
            } else {
                const int c0 = (t - solveTasks) * exchangeWidth;
                exchangeRows(A, N, pivots, i0, i1, c0, std::min(i0, c0 + exchangeWidth));
            }
        });
        if (stop) break;
        tasksBefore = solveTasks + exchangeTasks + rowBlocks;

        if (m > 0) {
            nextPanelReady = 0;
            runPhase(rowBlocks * updateChunks, [&](int t, int member) {
                const int chunk = t / rowBlocks, rb = t % rowBlocks;
                const int c0 = chunk == 0 ? i1 : i2 + (chunk - 1) * updateWidth;
                const int c1 = chunk == 0 ? i2 : std::min(n, c0 + updateWidth);
                const int r0 = i1 + rb * kMC, r1 = std::min(n, r0 + kMC);
                K.multiply(r1 - r0, c1 - c0, kc, packedL.data() + size_t(rb) * kMC * kc,
                           packedU.data() + size_t((c0 - i1) / NR) * kc * NR, A + size_t(r0) * N + c0, N);
                if (chunk == 0 && nextPanelReady.fetch_add(1) + 1 == rowBlocks) {
                    const PanelWatch watch{&panelColumns, member == 0 ? &tick : nullptr};
                    if (!factorPanel(A, N, pivots, i1, i2, i1, i2, bufferOf(member), watch)) {
                        singular = true;
                        stop = true;
                    }
                }
            });
        }
        if (stop) break;

        done += i1 - i0;
        if (rows) rows->setProgress(done);
        lastPoll = Clock::now();
        if (TaskFeedback::Canceled(feedback)) return false;
    }
    return !stop && !singular;
}

bool LUSolve(const double *LU, double *b, const int *pivots, double *x, int n, const TaskFeedback *feedback)
{
    return LUSolveSet(LU, 1, &b, pivots, &x, n, feedback);
}

namespace {

// One forward or back pass for K right-hand sides: each keeps the operations, and their order,
// of a pass of its own; the K sums advance side by side, so one read of a row of the factors
// serves them all.
template <int K>
bool solvePass(const double *LU, double *const *b, const int *pivots, double *const *x, int n, bool forward,
               const TaskFeedback *feedback)
{
    const size_t N = size_t(n);
    for (int step = 0; step < n; ++step) {
        const int i = forward ? step : n - 1 - step;
        const int p = pivots[i];
        if (p != i && p >= 0 && p < n)
            for (int k = 0; k < K; ++k) std::swap(b[k][i], b[k][p]);
        const double *row = LU + size_t(i) * N;
        double s[K];
        if (forward) {
            for (int k = 0; k < K; ++k) s[k] = b[k][i];
            for (int j = 0; j < i; ++j) {
                const double a = row[j];
                for (int k = 0; k < K; ++k) s[k] -= a * x[k][j];
            }
            for (int k = 0; k < K; ++k) x[k][i] = s[k] / row[i];
        } else {
            for (int k = 0; k < K; ++k) s[k] = x[k][i];
            for (int j = i + 1; j < n; ++j) {
                const double a = row[j];
                for (int k = 0; k < K; ++k) s[k] -= a * x[k][j];
            }
            for (int k = 0; k < K; ++k) x[k][i] = s[k];
            if (row[i] == 0.0) return false;
        }
        if (TaskFeedback::Canceled(feedback)) return false;
    }
    return true;
}

template <int K>
bool solveGroup(const double *LU, double *const *b, const int *pivots, double *const *x, int n,
                const TaskFeedback *feedback)
{
    return solvePass<K>(LU, b, pivots, x, n, true, feedback)
        && solvePass<K>(LU, b, pivots, x, n, false, feedback);
}

} // namespace

bool LUSolveSet(const double *LU, int count, double *const *b, const int *pivots, double *const *x, int n,
                const TaskFeedback *feedback)
{
    if (n <= 0) return true;
    constexpr int Group = 6;
    for (int k0 = 0; k0 < count; k0 += Group) {
        double *const *bk = b + k0;
        double *const *xk = x + k0;
        bool ok = false;
        switch (std::min(Group, count - k0)) {
        case 1: ok = solveGroup<1>(LU, bk, pivots, xk, n, feedback); break;
        case 2: ok = solveGroup<2>(LU, bk, pivots, xk, n, feedback); break;
        case 3: ok = solveGroup<3>(LU, bk, pivots, xk, n, feedback); break;
        case 4: ok = solveGroup<4>(LU, bk, pivots, xk, n, feedback); break;
        case 5: ok = solveGroup<5>(LU, bk, pivots, xk, n, feedback); break;
        default: ok = solveGroup<6>(LU, bk, pivots, xk, n, feedback); break;
        }
        if (!ok) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Natural cubic spline through a dense system
// ---------------------------------------------------------------------------------------------

bool NaturalCubicSpline(int n, const double *x, const double *y, double *a, double *b, double *c,
                        double *d)
{
    if (n < 1 || n > 50) return false;
    const int size = 4 * n;
    std::vector<double> M(size_t(size) * size, 0.0);
    std::vector<double> rhs(size_t(size), 0.0);
    auto at = [&](int row, int col) -> double & { return M[size_t(row) * size + col]; };

    auto valueRow = [&](int row, int piece, double t) {
        at(row, 4 * piece + 0) = t * t * t;
        at(row, 4 * piece + 1) = t * t;
        at(row, 4 * piece + 2) = t;
        at(row, 4 * piece + 3) = 1.0;
    };
    for (int k = 0; k < n; ++k) {
        valueRow(2 * k, k, x[k]);
        rhs[size_t(2 * k)] = y[k];
        valueRow(2 * k + 1, k, x[k + 1]);
        rhs[size_t(2 * k + 1)] = y[k + 1];
    }
    for (int k = 1; k < n; ++k) {
        const double t = x[k];
        const int r1 = 2 * n + k; // first derivative continuity
        at(r1, 4 * (k - 1) + 0) = 3.0 * t * t;
        at(r1, 4 * (k - 1) + 1) = 2.0 * t;
        at(r1, 4 * (k - 1) + 2) = 1.0;
        at(r1, 4 * k + 0) = -3.0 * t * t;
        at(r1, 4 * k + 1) = -2.0 * t;
        at(r1, 4 * k + 2) = -1.0;
        const int r2 = 3 * n + k; // second derivative continuity
        at(r2, 4 * (k - 1) + 0) = 6.0 * t;
        at(r2, 4 * (k - 1) + 1) = 2.0;
        at(r2, 4 * k + 0) = -6.0 * t;
        at(r2, 4 * k + 1) = -2.0;
    }
    at(2 * n, 0) = 6.0 * x[0];
    at(2 * n, 1) = 2.0;
    at(3 * n, 4 * (n - 1) + 0) = 6.0 * x[n];
    at(3 * n, 4 * (n - 1) + 1) = 2.0;

    if (!Gauss(M.data(), size, rhs.data(), 1, nullptr)) return false;
    for (int k = 0; k < n; ++k) {
        a[k] = rhs[size_t(4 * k + 0)];
        b[k] = rhs[size_t(4 * k + 1)];
        c[k] = rhs[size_t(4 * k + 2)];
        d[k] = rhs[size_t(4 * k + 3)];
    }
    return true;
}

double CubicSplineValue(double t, const double *x, int n, const double *a, const double *b,
                        const double *c, const double *d)
{
    if (n < 1) return 0.0;
    int piece = n - 1;
    if (t <= x[0]) {
        piece = 0;
    } else {
        for (int k = 1; k < n; ++k) {
            if (t <= x[k]) {
                piece = k - 1;
                break;
            }
        }
    }
    return ((a[piece] * t + b[piece]) * t + c[piece]) * t + d[piece];
}
