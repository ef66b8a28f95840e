#pragma once
// The plausibility of a computed 3-D point, shared by the lifting line, both lattices, the thick
// panels and the stability run, and by everything that stores or reports their points (the
// window, the command-line driver): a point that fails it is logged and counted as not
// converged, never stored or shown as sound.

#include <QString>

#include <initializer_list>

struct PointCheck
{
    // No lifting system reaches a force or moment coefficient of this size.
    static constexpr double MaxCoefficient = 1.0e3;
    // Nor a lift coefficient of this size: a thin plate's normal force in free air stays below
    // 2 pi, and a lattice is refused nearer the ground than where it would pass this.
    static constexpr double MaxLiftCoefficient = 10.0;

    // No lifting system, planar or not, carries its lift on less than half the induced drag of
    // the elliptic loading over its span (a box wing gets about 1.5 times the efficiency).
    static constexpr double MaxSpanEfficiency = 2.0;

    // Why the point is plainly impossible, or empty when nothing is seen: a value that is not
    // finite (coefficients, angle, speed), a far-field induced drag below zero beyond round-off
    // of the lift, a lift or drag coefficient out of reach, or, given the reference area and the model's
    // span (both above 0; not in ground effect), less induced drag than any loading over that
    // span can have.
    static QString Fault(double CL, double ICd, std::initializer_list<double> others, double refArea = 0.0,
                         double span = 0.0);
    // The log line of a refused point at that angle; every one holds RefusalMark.
    static QString RefusalLine(double alpha, const QString &fault);
    static constexpr const char *RefusalMark = "is not sound (";
};
