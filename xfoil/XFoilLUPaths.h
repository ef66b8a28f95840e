#pragma once

#include "xfoil/XFoil.h"

// Every factorisation path of XFoil::ludcmp that this processor can run (the widest first;
// ludcmp takes path 0), for checking each one against a reference.
namespace XFoilLUPaths {

int count();
void factor(int path, int m, double a[][XFoil::IQX + 1], int pivot[]);

} // namespace XFoilLUPaths
