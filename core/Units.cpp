/*
 * Converts stored unit indices to display factors and label text, a line-style index to a Qt pen
 * style, and a fraction of a value range to colour components. The tables are indexed directly by
 * the unit index, so changing the order of a table changes what every existing index means.
 * Factors and labels of a quantity come from the same table through find, except for areas, which
 * pair the length labels with a factor table of their own. Nothing is kept between calls.
 */
#include "core/Units.h"

#include <algorithm>
#include <iterator>

namespace {

struct Unit {
    const char *label;
    double factor; // display units per SI unit
};

// This order and length must match kAreaFactor: the area label is taken from here and the area
// factor from there, so index 4 gives "in" with a superscript two and 1550.0031.
constexpr Unit kLength[] = {{"mm", 1000.0}, {"cm", 100.0}, {"dm", 10.0}, {"m", 1.0},
                            {"in", 39.37007874015748}, {"ft", 3.2808398950131235}};
// Kept as its own table: the squared factors are the stored values, not squares computed here.
constexpr double kAreaFactor[] = {1000000.0, 10000.0, 100.0, 1.0, 1550.0031000062, 10.763910416709722};
constexpr Unit kSpeed[] = {{"m/s", 1.0}, {"km/h", 3.6}, {"ft/s", 3.2808398950131235},
                           {"kt", 1.9438461717893492}, {"mph", 2.236936292054402}};
constexpr Unit kMass[] = {{"g", 1000.0}, {"kg", 1.0}, {"oz", 35.27399072294044}, {"lb", 2.2046226218487757}};
constexpr Unit kForce[] = {{"N", 1.0}, {"lbf", 0.2248090247334889}};
constexpr Unit kMoment[] = {{"N.m", 1.0}, {"lbf.in", 8.85074900525547}, {"lbf.ft", 0.7375624171046224}};

constexpr double kThird = 0.3333333333333333;
constexpr double kTwoThirds = 0.6666666666666666;

// N comes from the array itself, so a table can grow without a change here. A negative index or
// one past the end gives null, which factorOf and labelOf turn into their defaults.
template <std::size_t N>
const Unit *find(const Unit (&table)[N], int unit)
{
    return unit >= 0 && unit < int(N) ? &table[unit] : nullptr;
}

template <std::size_t N>
double factorOf(const Unit (&table)[N], int unit)
{
    const Unit *u = find(table, unit);
    return u ? u->factor : 1.0;
}

template <std::size_t N>
void labelOf(QString &text, const Unit (&table)[N], int unit)
{
    const Unit *u = find(table, unit);
    text = u ? QString::fromLatin1(u->label) : QStringLiteral(" ");
}

} // namespace

void SetUnits(int lengthUnit, int areaUnit, int speedUnit, int massUnit, int forceUnit, int momentUnit,
              double &lengthFactor, double &areaFactor, double &speedFactor, double &massFactor,
              double &forceFactor, double &momentFactor)
{
    lengthFactor = factorOf(kLength, lengthUnit);
    areaFactor = areaUnit >= 0 && areaUnit < int(std::size(kAreaFactor)) ? kAreaFactor[areaUnit] : 1.0;
    speedFactor = factorOf(kSpeed, speedUnit);
    massFactor = factorOf(kMass, massUnit);
    forceFactor = factorOf(kForce, forceUnit);
    momentFactor = factorOf(kMoment, momentUnit);
}

void GetLengthUnitLabel(QString &text, int unit) { labelOf(text, kLength, unit); }

void GetAreaUnitLabel(QString &text, int unit)
{
    labelOf(text, kLength, unit);
    // A bad index keeps the blank label without a superscript.
    if (find(kLength, unit))
        text += QChar(0x00B2); // superscript two
}

void GetSpeedUnitLabel(QString &text, int unit) { labelOf(text, kSpeed, unit); }
void GetMassUnitLabel(QString &text, int unit) { labelOf(text, kMass, unit); }
void GetForceUnitLabel(QString &text, int unit) { labelOf(text, kForce, unit); }
void GetMomentUnitLabel(QString &text, int unit) { labelOf(text, kMoment, unit); }

Qt::PenStyle GetPenStyle(int style)
{
    switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

// Rises with slope 3 between the two thirds: x = 0.5 gives 3 * (0.5 - 0.3333) = 0.5. Below 0 and
// above 1 the flat ends apply; NaN fails both comparisons and gives 1.
double GetRed(double x)
{
    if (x <= kThird) return 0.0;
    if (x <= kTwoThirds) return 3.0 * (x - kThird);
    return 1.0;
}

// A trapezoid: 0.1 gives 0.4, the middle half gives 1, and 0.9 gives 1 - 4 * 0.15 = 0.4. Outside
// 0..1 it is 0, which leaves pure blue below the range and pure red above it.
double GetGreen(double x)
{
    if (!(x >= 0.0 && x <= 1.0)) return 0.0; // NaN too
    if (x < 0.25) return 4.0 * x;
    if (x <= 0.75) return 1.0;
    return 1.0 - 4.0 * (x - 0.75);
}

// Mirrors GetRed, so that red and blue add up to 1 between the thirds.
double GetBlue(double x)
{
    if (x <= kThird) return 1.0;
    if (x <= kTwoThirds) return 1.0 - 3.0 * (x - kThird);
    return 0.0;
}

// Comparing with 0 also holds for negative n, where -3 % 2 is -1.
bool IsEven(int n) { return n % 2 == 0; }

bool IsBetween(int x, int a, int b)
{
    return x >= std::min(a, b) && x <= std::max(a, b);
}

// x is widened rather than the bounds truncated, so 3 lies outside 3.2..4.5.
bool IsBetween(int x, double a, double b)
{
    return double(x) >= std::min(a, b) && double(x) <= std::max(a, b);
}
