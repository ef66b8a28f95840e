#pragma once
// One boundary-layer station of the solver's work set: primary variables, secondary variables
// and their partial derivatives.

struct BLStation
{
};
