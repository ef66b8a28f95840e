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

    // Why the point is plainly impossible, or empty when nothing is seen: a value that is not
    // finite (coefficients, angle, speed), a far-field induced drag below zero beyond round-off
    // of the lift, or a coefficient out of reach.
    static QString Fault(double CL, double ICd, std::initializer_list<double> others);
    // The log line of a refused point at that angle.
    static QString RefusalLine(double alpha, const QString &fault);
};
