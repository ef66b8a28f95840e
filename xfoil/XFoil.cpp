#include "xfoil/XFoil.h"

XFoil::XFoil() = default;
XFoil::~XFoil() = default;
