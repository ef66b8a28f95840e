#pragma once
// Operating points made from the solver's state after a run: what the foil analysis stores, with
// no window involved.

class Foil;
class OpPoint;
class Polar;
class XFoil;

namespace SolverPoint {

// The point the solver's last run gives for the polar (its foil and polar names, angle,
// coefficients and nodes); foil is the polar's foil, for its flaps, and may be null. None when a
// viscous run did not converge: an inviscid run has no iterations to converge, its solution
// stands as it is.
OpPoint *Make(const XFoil &solver, const Polar &polar, const Foil *foil);
// Fills the point from the solver: coefficients, conditions, node coordinates and pressures, the
// flaps of the foil (may be null) with their hinge moment, and for a converged viscous run the
// transitions and the edges of the boundary layer and of the wake.
void Fill(OpPoint &opp, const XFoil &solver, const Foil *foil);
// The trailing-edge flap's hinge moment and force from the point's pressures; nothing for a foil
// without one.
void ComputeHingeMoment(OpPoint &opp, const Foil &foil);
// Whether the point enters the polar's data: fixed-lift and fixed Re.Cl polars take none
// whose Reynolds number reached 1e8 (the solver's answer to a lift it could not reach).
bool EntersPolar(const OpPoint &opp, const Polar &polar);

} // namespace SolverPoint
