#pragma once
// Unit factors and labels, line-style pens and the value colour ramp.
//
// Values are held in SI units (m, m², m/s, kg, N, N.m) and shown in the user's unit by
// multiplying them by the factor of their quantity. The main window keeps the six indices and
// factors; an index outside a quantity's table gives the factor 1 and the label " ".

#include <QString>
#include <Qt>

// Length: 0 mm, 1 cm, 2 dm, 3 m, 4 in, 5 ft. Area: the same lengths squared.
// Speed: 0 m/s, 1 km/h, 2 ft/s, 3 kt, 4 mph. Mass: 0 g, 1 kg, 2 oz, 3 lb.
// Force: 0 N, 1 lbf. Moment: 0 N.m, 1 lbf.in, 2 lbf.ft.
void SetUnits(int lengthUnit, int areaUnit, int speedUnit, int massUnit, int forceUnit, int momentUnit,
              double &lengthFactor, double &areaFactor, double &speedFactor, double &massFactor,
              double &forceFactor, double &momentFactor);

void GetLengthUnitLabel(QString &text, int unit);
void GetAreaUnitLabel(QString &text, int unit);
void GetSpeedUnitLabel(QString &text, int unit);
void GetMassUnitLabel(QString &text, int unit);
void GetForceUnitLabel(QString &text, int unit);
void GetMomentUnitLabel(QString &text, int unit);

// Stored line-style index: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, else solid.
Qt::PenStyle GetPenStyle(int style);

// Colour ramp for a fraction x of a value range: blue at 0, cyan, yellow, red at 1; each
// component in 0..1.
double GetRed(double x);
double GetGreen(double x);
double GetBlue(double x);

bool IsEven(int n);
// True when x lies between a and b, both included, in either order.
bool IsBetween(int x, int a, int b);
bool IsBetween(int x, double a, double b);
