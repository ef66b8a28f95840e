#pragma once

// Vortex rows of the inviscid panel system: the stream function at every node due to unit
// vorticity at every node, for a closed contour of linear-vorticity panels. Built from tables
// of the node-pair distances and directions, a few vector lanes at a time.

namespace PanelRows {

struct Contour
{
    const double *x = nullptr, *y = nullptr; // nodes 1..n; readable up to index n + 8
    int n = 0;                               // 2..301
    double teAngle = 0;                      // direction angle of the trailing-edge panel n -> 1
    double scs = 1, sds = 0;                 // source and vortex shares of the TE panel
    double seps = 0;                         // a TE panel shorter than this carries nothing
    double qopi = 0, hopi = 0;               // 1/(4 pi) and 1/(2 pi) as the solver has them
};

// Writes row i, columns 1..n at rows[i * stride + j] for i, j = 1..n. lanes 2, 4 or 8 picks a
// kernel (each gives the same bits; 8 and 4 only where the processor has AVX-512 / AVX2);
// 0 picks the widest one available. Returns false for a contour it cannot hold.
bool build(const Contour &contour, double *rows, int stride, int lanes = 0);

// The widest kernel this processor runs: 8, 4 or 2.
int widestLanes();

} // namespace PanelRows
