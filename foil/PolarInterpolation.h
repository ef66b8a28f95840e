#pragma once
// Foil data at conditions that no single polar holds: interpolation of a foil's fixed-speed
// polars in angle of attack or lift coefficient and then in Reynolds number, and the section
// values blended between the two foils of a wing section (tau 0 at foil0, 1 at foil1).
//
// The polar list is taken in its own order as ascending Reynolds number among the polars of a
// foil. outOfRange reports a value taken at the edge of the Reynolds range; error that no value
// was found (the result is then 0).

#include <QList>

class Foil;
class Polar;

// Result column by variable index: 0 alpha, 1 Cl, 2 Cd, 3 Cdp, 4 Cm, 5 Xtr1, 6 Xtr2, 7 HMom,
// 8 Cpmin, 9 Cl/Cd, 10 Cl^1.5/Cd, 11 XCp; any other index gives alpha.
QList<double> &GetPolarVariableList(Polar *polar, int index);
const QList<double> &GetPolarVariableList(const Polar *polar, int index);

double InterpolatePolarVariableAtAlpha(const QList<Polar *> *polars, const Foil *foil, double re, double alpha,
                                       int index, bool &outOfRange, bool &error);
double InterpolatePolarVariableAtCl(const QList<Polar *> *polars, const Foil *foil, double re, double cl, int index,
                                    bool &outOfRange, bool &error);
double InterpolateSectionVariableAtCl(const QList<Polar *> *polars, int index, const Foil *foil0, const Foil *foil1,
                                      double re, double cl, double tau, bool &outOfRange, bool &error);

// A side without a foil stands in as a thin plate: lift 2 pi per radian, no moment, transition
// at the trailing edge, and no profile drag (its induced drag is the wing's, not the section's;
// aspectRatio is kept for the callers and not used).
double GetSectionCl(const QList<Polar *> *polars, const Foil *foil0, const Foil *foil1, double re, double alpha,
                    double tau, bool &outOfRange, bool &error);
double GetSectionCd(const QList<Polar *> *polars, const Foil *foil0, const Foil *foil1, double re, double alpha,
                    double tau, double aspectRatio, bool &outOfRange, bool &error);
double GetSectionCm(const QList<Polar *> *polars, const Foil *foil0, const Foil *foil1, double re, double alpha,
                    double tau, bool &outOfRange, bool &error);
double GetSectionXCp(const QList<Polar *> *polars, const Foil *foil0, const Foil *foil1, double re, double alpha,
                     double tau, bool &outOfRange, bool &error);
double GetSectionXTr(const QList<Polar *> *polars, const Foil *foil0, const Foil *foil1, double re, double alpha,
                     double tau, bool top, bool &outOfRange, bool &error);
// Moment coefficient at zero section lift. When no whole angle from -10 to 9 degrees lifts, there
// is nothing to interpolate: the result is 0 with error set.
double GetSectionCm0(const QList<Polar *> *polars, const Foil *foil0, const Foil *foil1, double re, double tau,
                     bool &outOfRange, bool &error);
void GetSectionLinearizedCl(const QList<Polar *> *polars, const Foil *foil0, const Foil *foil1, double re, double tau,
                            double &alpha0, double &slope);
double GetSectionZeroLiftAngle(const QList<Polar *> *polars, const Foil *foil0, const Foil *foil1, double re,
                               double tau);
