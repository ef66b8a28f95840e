#pragma once
// Stream function of one linear-vorticity panel at a field point, from the point's panel-frame
// coordinates x1, x2 (along the panel from its two ends), yy (across it), the squared distances
// rs1, rs2 to the ends, their logarithms g1, g2 and the angles t1, t2. Written once for plain
// doubles and for the vector types of the row kernels, which must give the same bits.

// (Results by reference: a vector returned by value would change the calling convention
// between the kernels' instruction sets.)

// The part of the mean strength; the trailing-edge panel's vortex term is the same expression.
template <class T>
inline __attribute__((always_inline)) void VortexPanelSum(T &sum, const T &x1, const T &x2, const T &yy,
                                                           const T &g1, const T &g2, const T &t1, const T &t2)
{
    sum = 0.5 * x1 * g1 - 0.5 * x2 * g2 + x2 - x1 + yy * (t1 - t2);
}

// The part of the strength difference across the panel, from the sum; dxinv is 1 / length.
template <class T>
inline __attribute__((always_inline)) void VortexPanelDifference(T &difference, const T &sum, const T &x1,
                                                                  const T &x2, const T &rs1, const T &rs2,
                                                                  const T &g1, const T &g2, const T &dxinv)
{
    difference = ((x1 + x2) * sum + 0.5 * (rs2 * g2 - rs1 * g1 + x1 * x1 - x2 * x2)) * dxinv;
}

// The uniform source term of the trailing-edge panel, whose direction angle is apan.
inline double TEPanelSource(double x1, double x2, double yy, double g1, double g2, double t1, double t2, double apan)
{
    return 0.5 * yy * (g1 - g2) + x2 * (t2 - apan) - x1 * (t1 - apan);
}

// The trailing-edge panel jo -> jp in a row of vorticity influences: its source and vortex
// strengths follow the difference of the end vorticities, in the shares scs and sds.
inline void AddTEPanelVorticity(double row[], int jo, int jp, double hopi, double psig, double pgam, double scs,
                                double sds)
{
    row[jo] -= hopi * psig * scs * 0.5;
    row[jp] += hopi * psig * scs * 0.5;
    row[jo] += hopi * pgam * sds * 0.5;
    row[jp] -= hopi * pgam * sds * 0.5;
}
