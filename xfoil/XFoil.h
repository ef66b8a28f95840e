#pragma once
// The 2-D foil solver: paneling, inviscid linear-vorticity panel solution, integral boundary
// layer with e^n transition, viscous Newton coupling, forces, foil modifications and inverse
// design, all on fixed-size arrays (indices from 1).

#include "xfoil/BLStation.h"

#include <QString>

class XFoil
{
public:
    XFoil();
    virtual ~XFoil();

#include "xfoil/XFoilBLMembers.h"
};
