#pragma once
// Dense linear solvers working in place on row-major arrays of doubles: element (i, j) of an
// n x n matrix is at index i*n + j.
//
// Gauss eliminates a system with several right-hand sides at once (the lifting line's small
// systems). LUDecompose factors a matrix once and LUSolve solves it for one right-hand side per
// call, LUSolveSet for several at once (the 3-D panel method's large influence matrices). The LU pair runs inside long analyses
// in the GUI thread: it lets the caller's event loop run at short intervals and
// stops when the caller's cancel flag becomes true.

#include <functional>

// Called by the LU pair from the calling thread, so that the caller's dialog stays responsive
// and its Cancel button can set the cancel flag. LUDecompose calls it a few dozen times a second
// while its other threads may still be updating the matrix: the hook must not touch the matrix.
using SolverEventHook = std::function<void()>;

// The default hook: processes pending events of the application's event loop once, when an
// application object exists and the call comes from its thread; otherwise does nothing.
void ProcessPendingSolverEvents();

// Cores the LU factorisation (and the 3-D panel engine's row loops) may use: every core, at most
// 8, unless set; SetSolverThreads(0) returns to that default.
void SetSolverThreads(int count);
int SolverThreads();

// Solves A·X = B for the m right-hand sides stored one after the other in B (element k of
// vector r at index r*n + k). On true B holds the solutions; A is destroyed either way.
// Returns false on a zero pivot column, an exactly zero diagonal in back substitution, or when
// *cancel is set on entry (then A and B are untouched). cancel may be null.
bool Gauss(double *A, int n, double *B, int m, const bool *cancel);

// Factors A in place so that P·A = L·U, L lower triangular holding the pivots on its diagonal,
// U unit upper triangular stored strictly above the diagonal. pivots[i] is the row exchanged
// with row i at step i (partial pivoting on the largest modulus, ties keep the upper row).
// Adds progressStep/n to *progress per row (progressStep in all; within a block of rows it
// moves with the work done, never backwards) and calls the event hook after each block and at
// least every 25 ms or so of work within one. The work runs on SolverThreads() cores and gives
// the same factors whatever their number. Returns false on an exactly zero pivot or when
// *cancel is found set after a hook call (the matrix is then partly factored). cancel and
// progress may be null.
bool LUDecompose(double *A, int *pivots, int n, const bool *cancel, double progressStep,
                 double *progress, const SolverEventHook &events = ProcessPendingSolverEvents);

// Solves A·x = b with the factors and pivots of LUDecompose. b is permuted during the solve and
// restored to its entry order when the solve completes. The event hook runs once per row and
// pass; returns false when cancelled or on an exactly zero diagonal of L.
bool LUSolve(const double *LU, double *b, const int *pivots, double *x, int n, const bool *cancel,
             const SolverEventHook &events = ProcessPendingSolverEvents);
// LUSolve for count right-hand sides b[k] into x[k], each solution the same to the last bit as
// LUSolve's; a few at a time share each pass over the factors, and the event hook runs once per
// row and pass of each group. On false (cancel, zero diagonal) the later solutions are not made.
bool LUSolveSet(const double *LU, int count, double *const *b, const int *pivots, double *const *x, int n,
                const bool *cancel, const SolverEventHook &events = ProcessPendingSolverEvents);

// Fits a natural cubic spline through the n + 1 points (x[k], y[k]) as n pieces
// y = a[k]x³ + b[k]x² + c[k]x + d[k], by one dense system solved with Gauss.
// Refuses n < 1 or more than 50 pieces; false when the system is singular.
bool NaturalCubicSpline(int n, const double *x, const double *y, double *a, double *b, double *c,
                        double *d);

// Evaluates a spline of NaturalCubicSpline at t (the end pieces extend beyond the knots).
double CubicSplineValue(double t, const double *x, int n, const double *a, const double *b,
                        const double *c, const double *d);
