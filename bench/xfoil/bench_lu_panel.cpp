// Timing of the LU factorisation of the real panel system (stream-function rows of the surface
// nodes and the Kutta row) of a NACA 0012 at 160 and 300 panels, m = 161 and 301.
#include "xfoil/XFoil.h"
#include "core/WarningSink.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Row = double[XFoil::IQX + 1];

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void benchPanels(XFoil &xf, int digits, int panels, int repeats)
{
    xf.NACA4(digits, 100);
    xf.PrepareBufferFoil();
    xf.panelCount = panels;
    if (!xf.PanGen()) {
        std::printf("NACA %04d, %d panels: paneling failed\n", digits, panels);
        return;
    }
    const int n = xf.nodeCount;
    const int m = n + 1;
    // Indices start at 1 as in the solver, hence the extra row and column 0. The trailing
    // parentheses zero the storage, so the Kutta row needs just its two nonzero entries set.
    std::unique_ptr<Row[]> matrix(new Row[m + 1]()), work(new Row[m + 1]());
    double psi, psiN;
    for (int i = 1; i <= n; ++i) {
        // The influence coefficients of node i come back in xf.dPsiDGamma and must be copied out
        // before the next call replaces them.
        xf.PanelInfluence(i, xf.xNode[i], xf.yNode[i], xf.nxNode[i], xf.nyNode[i], psi, psiN, false, false);
        for (int j = 1; j <= n; ++j)
            matrix[i][j] = xf.dPsiDGamma[j];
        // The last unknown is the constant stream function on the surface, which enters each node
        // equation with coefficient -1.
        matrix[i][n + 1] = -1.0;
    }
    // Kutta condition: the vortex strengths of the first and last node, the two sides of the
    // trailing edge, add up to zero.
    matrix[n + 1][1] = 1.0;
    matrix[n + 1][n] = 1.0;

    std::vector<int> pivot(m + 1);
    std::vector<double> times;
    double sink = 0.0;
    for (int r = 0; r < repeats; ++r) {
        // The factorisation overwrites its input, so each run starts from a fresh copy, made
        // before the clock starts.
        std::memcpy(work.get(), matrix.get(), sizeof(Row) * (m + 1));
        const auto t0 = std::chrono::steady_clock::now();
        xf.ludcmp(m, work.get(), pivot.data());
        const auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        // Using a factored element keeps the work observable to the compiler and gives a check
        // value to compare between builds.
        sink += work[m][m];
    }
    std::printf("NACA %04d, %d panels: ludcmp m = %d  median %.1f us, fastest %.1f us   [check %.6g]\n", digits,
                panels, m, medianOf(times), *std::min_element(times.begin(), times.end()), sink / repeats);
}

} // namespace

// Optional argument: the number of repetitions (default 2000).
int main(int argc, char **argv)
{
    WarningSink::setHandler(WarningSink::printToStderr);
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    auto xf = std::make_unique<XFoil>();
    benchPanels(*xf, 12, 160, repeats);
    benchPanels(*xf, 12, 300, repeats);
    return 0;
}
