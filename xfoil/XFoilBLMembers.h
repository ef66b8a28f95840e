// Boundary-layer members of XFoil: included inside the class body of XFoil (xfoil/XFoil.h), so
// that the viscous part of the solver lives in its own files.
// Do not include this file anywhere else.
