#pragma once
// Readers of polar text files written by other programs: the fixed-column layout of XFoil
// polar files (one polar per file, also what Polar::Export writes) and the JavaFoil layout
// (one polar per Reynolds-number block). Bytes in, polars or a message with its line number
// out; the caller checks that the named foil exists and stores the polars.
//
// Numbers are read in the C locale whatever the process locale says; "nan", "inf", hexadecimal
// forms and values out of the double range are not numbers.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

class Polar;
class Project;
class QColor;
class WPolar;

namespace PolarImport {

// Stored in both transition columns of a row that a polar export wrote without them.
constexpr double NoTransition = 999.0;

// What a polar takes from a file, with PolarConditions::MaxReynolds; a value beyond is a damaged file, not
// a result. Coefficients and transitions share one wide bound, which the marker above stays within.
constexpr double MaxAngle = 180.0;        // degrees, either sign
constexpr double MaxCoefficient = 1000.0; // either sign
constexpr double MaxMach = 10.0;
constexpr double MaxNCrit = 1000.0;

struct Result
{
    Result() = default;
    Result(const Result &) = delete;
    Result &operator=(const Result &) = delete;
    ~Result();

    QString foilName;     // as the file names it
    QList<Polar *> polars; // owned here until taken
    QString error;        // why the file was refused; empty when it was read
    int errorLine = 0;
    // Why the rows ended before the file did, the rows before kept; empty when they did not.
    QString warning;
    int warningLine = 0;

    QList<Polar *> takePolars();
    void clear();
};

// The XFoil layout. False (with error set, no polar) when a header line is unreadable or beyond
// the bounds above; the data rows end at the first row that is not one the layout allows,
// keeping those before it, with the warning set unless the file ended there.
bool ReadXFoilPolar(const QByteArray &data, Result &out);
// The JavaFoil layout: never refused; reading ends at the first block whose Reynolds line
// does not parse, and with the warning at a row cut short, holding text or beyond the bounds.
bool ReadJavaFoilPolar(const QByteArray &data, Result &out);

// Reads up to max numbers from the start of text, each after optional blanks, the way a
// sequence of "%lf" conversions would in the C locale (a number ends where its syntax ends,
// so "1.5-2" gives two); returns how many were read.
int ScanNumbers(QStringView text, double *values, int max);
// The whole text, blanks around it allowed, as one number.
bool ParseReal(QStringView text, double &value);

// "T<type>_Re<Re/1e6, 2 decimals>_M<Mach, 2 decimals>", the start of an imported polar's name.
QString ImportedNameStem(const Polar &polar);

// A wing polar read back from the module's own wing polar export, text or CSV, or a file laid
// out like it: a title, the object line, the polar line, then for fixed-speed files the speed
// line ("Freestream speed :", a number in the display unit and the unit) or for fixed-angle
// files the angle line, two column-title lines and one row of twelve numbers per point (commas
// between them allowed). Rows that all share one angle of attack at different speeds make a
// fixed-angle polar keyed by speed.
struct WPolarResult
{
    WPolarResult() = default;
    WPolarResult(const WPolarResult &) = delete;
    WPolarResult &operator=(const WPolarResult &) = delete;
    ~WPolarResult();

    QString ufoName;           // the wing or plane the file names
    WPolar *polar = nullptr;   // owned here until taken
    QString error;             // why the file was refused; empty when a polar was read
    QString warning;           // why reading stopped early with the rows before kept; else empty
    int stopLine = 0;          // line of the warning
    WPolar *takePolar();
};

// The wing polar file layout; speedFactor is display speed units per m/s. Refused (false, with
// error) when the object line or the polar line is missing.
constexpr int MaxWPolarPoints = 1000;
bool ReadWPolarText(const QByteArray &data, double speedFactor, WPolarResult &out);

// The polar read into the project for the wing or plane the file names, in color when one is
// given: the stored polar (a name its object already uses gets " (n)"), or null with error set
// when the project has no object of that name (the polar stays in result).
WPolar *StoreWPolar(Project *project, WPolarResult &result, const QColor *color);

} // namespace PolarImport
