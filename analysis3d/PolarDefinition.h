#pragma once
// Rules of the analysis definitions, kept apart from their dialogs: the air-data unit systems,
// the automatic polar names, the control list of a stability polar, the reference dimensions
// of a new polar, the stored-name limits and the shared numerical settings of the 3-D runs.

#include "plane/FoilLookup.h"

#include <QList>
#include <QString>

class Plane;
class Wing;
class WPolar;
struct OutputSettings;

namespace PolarDefinition {

// Imperial air data: density in slugs/ft3, kinematic viscosity in ft²/s.
constexpr double ImperialDensityFactor = 0.00194122;
constexpr double ImperialViscosityFactor = 10.7182881;

// Decimals of the shown density v: e = ln(v) truncated; 1 for e >= 2, 4 for e < -4, else 3 - e.
// A value that is not positive and finite has no logarithm and shows 4 decimals.
int DensityDecimals(double shown);

// A wing loading in the display units with three significant digits in fixed notation, so that
// 4.43 kg/m² reads 0.000443 in kg/cm² and 44.3 in g/dm²; what is not positive and finite reads 0.000.
QString WingLoadingText(double shown);

// The main window's display units as the definitions show them.
struct Units
{
    double length = 1.0, area = 1.0, speed = 1.0, mass = 1.0;
    QString lengthLabel = QStringLiteral("m"), areaLabel = QStringLiteral("m²");
    QString speedLabel = QStringLiteral("m/s"), massLabel = QStringLiteral("kg");
    static Units Of(const OutputSettings *frame);
};

// What an automatic name needs beside the polar.
struct NameContext
{
    bool isPlane = false;
    bool planeWithBody = false; // a plane whose body is set and present
    bool ventrixVLM1 = true;    // the module's horseshoe-vortex choice
    Units units;
};

QString WPolarAutoName(const WPolar &polar, const NameContext &context);
// The shorter name of a polar made from a command line's arguments, in SI units: its type's code,
// its kind's part and the value it runs at ("T1-LLT-10.0 m/s", "T2-LLT-0.500 kg", "T4-LLT-3.00°");
// empty for a type that has none.
QString ArgumentsPolarName(const WPolar &polar);

// One row of a stability polar's control table; the row index is the gain index.
struct StabControl
{
    enum Kind { WingTilt, ElevatorTilt, WingFlap, ElevatorFlap, FinFlap };
    Kind kind = WingTilt;
    int flap = 0;      // flap number from 1 within its wing; 0 for a tilt
    int wingIndex = 0; // the plane's wing it moves: 0 main (or the lone wing), 2 elevator, 3 fin
    QString Label() const;
};

// Wing tilt, elevator tilt, the main wing's flaps, the elevator's, the fin's (counted from the
// foils); a second wing has no control. Never more than WPolar::MaxControls rows.
QList<StabControl> StabControls(const Plane *plane, const Wing *wing, const FoilLookup &foils);

QString StabPolarAutoName(const WPolar &polar, const NameContext &context, const QList<StabControl> &controls);

// A stability name over 60 characters: its first 60, "..." and "(count)".
QString ShortenStabName(const QString &name, int polarCount);

// A polar name as the record keeps it: Latin-1 (other characters become '?'), 127 at most.
constexpr int MaxStoredNameLength = 127;
QString FitStoredName(const QString &name);

// Reference area and span of a new polar by its reference choice (1 planform, else projected);
// a second wing adds its area of the same kind, never its span.
void SetReferenceDimensions(WPolar &polar, const Wing &mainWing, const Wing *secondWing);

// The numerical settings shared by every 3-D analysis.
struct AdvancedSettings
{
    double RelaxMax = 20.0;
    double CvPrec = 0.01;
    int Iter = 100;
    int NLLTStations = 20;
    int MaxWakeIter = 5;
    int WakeInterNodes = 6;
    double CoreSize = 0.0001;
    double MinPanelSize = 0.001;
    double VortexPos = 0.25;
    double CtrlPos = 0.75;
    bool LogFile = true;
    bool Dirichlet = true;
    bool ResetWake = true;
    bool Trefftz = true;
    bool KeepOutOpps = false;
    bool bVLM1 = true;

    void ResetDefaults() { *this = AdvancedSettings(); }
    // Brings every value into what the engines accept: counts from 1 (stations from the lifting
    // line's minimum) to their capacity, positive sizes, precision and relaxation. True when
    // nothing had to change.
    bool Bound();
};

} // namespace PolarDefinition
