// LU factorisation of the panel system with implicit row-scaled partial pivoting, and the
// matching forward and back substitution.
#include "xfoil/XFoil.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// row -= l * pivotRow, element by element: the order of the elements does not change any
// result, so it is left to the vector unit (a wider one where the processor has it; no fused
// multiply-add, which would round differently).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void eliminateRow(double *__restrict row, const double *__restrict pivotRow, double l, int count)
{
    int k = 0;
#if defined(__GNUC__)
    typedef double Quad __attribute__((vector_size(32)));
    const Quad lq = {l, l, l, l};
    for (; k + 3 < count; k += 4) {
        Quad r, p;
        std::memcpy(&r, row + k, sizeof r);
        std::memcpy(&p, pivotRow + k, sizeof p);
        r -= lq * p;
        std::memcpy(row + k, &r, sizeof r);
    }
#endif
    for (; k < count; ++k)
        row[k] -= l * pivotRow[k];
}

// row -= l1 * pivot1, then row -= l2 * pivot2, in one pass: each element sees the same two
// operations in the same order as with two calls of eliminateRow.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void eliminateRow2(double *__restrict row, const double *__restrict pivot1, double l1,
                   const double *__restrict pivot2, double l2, int count)
{
    int k = 0;
#if defined(__GNUC__)
    typedef double Quad __attribute__((vector_size(32)));
    const Quad lq1 = {l1, l1, l1, l1};
    const Quad lq2 = {l2, l2, l2, l2};
    for (; k + 3 < count; k += 4) {
        Quad r, p1, p2;
        std::memcpy(&r, row + k, sizeof r);
        std::memcpy(&p1, pivot1 + k, sizeof p1);
        std::memcpy(&p2, pivot2 + k, sizeof p2);
        r -= lq1 * p1;
        r -= lq2 * p2;
        std::memcpy(row + k, &r, sizeof r);
    }
#endif
    for (; k < count; ++k) {
        double r = row[k] - l1 * pivot1[k];
        row[k] = r - l2 * pivot2[k];
    }
}

} // namespace

bool XFoil::ludcmp(int m, double a[][IQX + 1], int pivot[])
{
    if (m > IQX) {
        WriteLog("Stop ludcmp: array overflow. Increase nvx", true);
        return false;
    }
    // Implicit (row-scaled) partial pivoting. The elimination is organised row by row, so that
    // the inner loops run along contiguous rows; the factors and pivots are those of Crout's
    // column-by-column form. Two pivot rows are applied per pass over the trailing rows, with
    // every element updated in the same order as one row at a time.
    double vv[IQX + 1];
    for (int i = 1; i <= m; ++i) {
        double aamax = 0.0;
        for (int j = 1; j <= m; ++j)
            aamax = std::max(std::fabs(a[i][j]), aamax);
        vv[i] = 1.0 / aamax;
    }

    // pivot search and row exchange for column j
    auto choosePivot = [&](int j) {
        int imax = j;
        double aamax = 0.0;
        for (int i = j; i <= m; ++i) {
            const double dum = vv[i] * std::fabs(a[i][j]);
            if (dum >= aamax) {
                imax = i;
                aamax = dum;
            }
        }
        if (j != imax) {
            for (int k = 1; k <= m; ++k)
                std::swap(a[imax][k], a[j][k]);
            vv[imax] = vv[j];
        }
        pivot[j] = imax;
    };

    int j = 1;
    for (; j + 1 < m; j += 2) {
        choosePivot(j);
        const double dum1 = 1.0 / a[j][j];
        const double *row1 = a[j];
        // the multipliers of column j and their update of column j + 1, which the next pivot
        // search reads
        for (int i = j + 1; i <= m; ++i) {
            const double l = a[i][j] * dum1;
            a[i][j] = l;
            if (l != 0.0)
                a[i][j + 1] -= l * row1[j + 1];
        }
        choosePivot(j + 1);
        // the second pivot row itself, then both pivot rows at once on the rows below it
        const double l1 = a[j + 1][j];
        if (l1 != 0.0)
            eliminateRow(a[j + 1] + j + 2, row1 + j + 2, l1, m - j - 1);
        const double dum2 = 1.0 / a[j + 1][j + 1];
        const double *row2 = a[j + 1];
        for (int i = j + 2; i <= m; ++i) {
            double *rowI = a[i];
            const double la = rowI[j];
            const double lb = rowI[j + 1] * dum2;
            rowI[j + 1] = lb;
            if (la != 0.0 && lb != 0.0)
                eliminateRow2(rowI + j + 2, row1 + j + 2, la, row2 + j + 2, lb, m - j - 1);
            else if (la != 0.0)
                eliminateRow(rowI + j + 2, row1 + j + 2, la, m - j - 1);
            else if (lb != 0.0)
                eliminateRow(rowI + j + 2, row2 + j + 2, lb, m - j - 1);
        }
    }
    for (; j <= m; ++j) {
        choosePivot(j);
        if (j != m) {
            const double dum = 1.0 / a[j][j];
            const double *rowJ = a[j];
            for (int i = j + 1; i <= m; ++i) {
                double *rowI = a[i];
                const double l = rowI[j] * dum;
                rowI[j] = l;
                if (l == 0.0)
                    continue;
                eliminateRow(rowI + j + 1, rowJ + j + 1, l, m - j);
            }
        }
    }
    return true;
}

bool XFoil::LUBackSubstitution(int m, const double a[][IQX + 1], const int pivot[], double b[])
{
    int ii = 0;
    for (int i = 1; i <= m; ++i) {
        const int ll = pivot[i];
        double sum = b[ll];
        b[ll] = b[i];
        if (ii != 0) {
            for (int j = ii; j <= i - 1; ++j)
                sum -= a[i][j] * b[j];
        } else if (sum != 0.0) {
            ii = i;
        }
        b[i] = sum;
    }
    for (int i = m; i >= 1; --i) {
        double sum = b[i];
        for (int j = i + 1; j <= m; ++j)
            sum -= a[i][j] * b[j];
        b[i] = sum / a[i][i];
    }
    return true;
}
