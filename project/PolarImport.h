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

namespace PolarImport {

// Stored in both transition columns of a row that a polar export wrote without them.
constexpr double NoTransition = 999.0;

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

    QList<Polar *> takePolars();
    void clear();
};

// The XFoil layout. False (with error set, no polar) when a header line is unreadable; the
// data rows end at the first row that is not one the layout allows, keeping those before it.
bool ReadXFoilPolar(const QByteArray &data, Result &out);
// The JavaFoil layout: never refused; reading ends at the first block whose Reynolds line
// does not parse.
bool ReadJavaFoilPolar(const QByteArray &data, Result &out);

// Reads up to max numbers from the start of text, each after optional blanks, the way a
// sequence of "%lf" conversions would in the C locale (a number ends where its syntax ends,
// so "1.5-2" gives two); returns how many were read.
int ScanNumbers(QStringView text, double *values, int max);
// The whole text, blanks around it allowed, as one number.
bool ParseReal(QStringView text, double &value);

// "T<type>_Re<Re/1e6, 2 decimals>_M<Mach, 2 decimals>", the start of an imported polar's name.
QString ImportedNameStem(const Polar &polar);

} // namespace PolarImport
