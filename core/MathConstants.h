#pragma once
// The one value of pi of the program. The solvers, the record conversions and the views are
// written with it, so that results agree with each other to the last digit; it is not M_PI.

constexpr double PI = 3.14159265358979;
