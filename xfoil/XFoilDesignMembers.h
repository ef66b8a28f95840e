// Foil-modification and inverse-design members of XFoil: included inside the class body of
// XFoil (xfoil/XFoil.h), so that these routines live in their own files.
// Do not include this file anywhere else.
