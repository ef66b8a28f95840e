#pragma once
// Dense linear solvers working in place on row-major arrays of doubles: element (i, j) of an
// n x n matrix is at index i*n + j.
//
// Gauss eliminates a system with several right-hand sides at once (the lifting line's small
// systems). LUDecompose factors a matrix once and LUSolve solves it for one right-hand side per
// call, LUSolveSet for several at once (the 3-D panel method's large influence matrices). The LU
// pair runs inside long analyses: it moves the run's progress and stops when its feedback is
// cancelled, from whatever thread.

class TaskFeedback;

// Cores the LU factorisation (and the 3-D panel engine's row loops) may use: every core, at most
// 8, unless set; SetSolverThreads(0) returns to that default.
void SetSolverThreads(int count);
int SolverThreads();

// Solves A·X = B for the m right-hand sides stored one after the other in B (element k of
// vector r at index r*n + k). On true B holds the solutions; A is destroyed either way.
// Returns false on a zero pivot column, an exactly zero diagonal in back substitution, or when
// the feedback is cancelled on entry (then A and B are untouched). feedback may be null.
bool Gauss(double *A, int n, double *B, int m, const TaskFeedback *feedback);

// Factors A in place so that P·A = L·U, L lower triangular holding the pivots on its diagonal,
// U unit upper triangular stored strictly above the diagonal. pivots[i] is the row exchanged
// with row i at step i (partial pivoting on the largest modulus, ties keep the upper row).
// Adds progressStep/n to the feedback's progress per row (progressStep in all; within a block of
// rows it moves with the work done, never backwards), reporting after each row or block and at
// least every 25 ms or so of work within one, and checks the cancel flag there. The work runs on
// SolverThreads() cores and gives the same factors whatever their number. Returns false on an
// exactly zero pivot or when cancelled (the matrix is then partly factored). feedback may be null.
bool LUDecompose(double *A, int *pivots, int n, TaskFeedback *feedback, double progressStep);

// Solves A·x = b with the factors and pivots of LUDecompose. b is permuted during the solve and
// restored to its entry order when the solve completes. The cancel flag is checked once per row
// and pass; returns false when cancelled or on an exactly zero diagonal of L.
bool LUSolve(const double *LU, double *b, const int *pivots, double *x, int n, const TaskFeedback *feedback);
// LUSolve for count right-hand sides b[k] into x[k], each solution the same to the last bit as
// LUSolve's; a few at a time share each pass over the factors, and the cancel flag is checked
// once per row and pass of each group. On false (cancel, zero diagonal) the later solutions are
// not made.
bool LUSolveSet(const double *LU, int count, double *const *b, const int *pivots, double *const *x, int n,
                const TaskFeedback *feedback);

// Fits a natural cubic spline through the n + 1 points (x[k], y[k]) as n pieces
// y = a[k]x³ + b[k]x² + c[k]x + d[k], by one dense system solved with Gauss.
// Refuses n < 1 or more than 50 pieces; false when the system is singular.
bool NaturalCubicSpline(int n, const double *x, const double *y, double *a, double *b, double *c,
                        double *d);

// Evaluates a spline of NaturalCubicSpline at t (the end pieces extend beyond the knots).
double CubicSplineValue(double t, const double *x, int n, const double *a, const double *b,
                        const double *c, const double *d);
