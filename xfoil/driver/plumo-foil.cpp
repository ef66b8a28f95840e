// plumo-foil: runs the foil engine from the command line.
//
//   plumo-foil (--naca DIGITS | --dat FILE) [--panels N] [--inviscid] [--re RE] [--mach M]
//              [--ncrit N] [--xtr TOP,BOTTOM] [--iter N]
//              [--modify NAME[=V1,V2,...]]... [--write-dat FILE]
//              (--alpha A | --alpha A0:A1:DA | --cl C | --cl C0:C1:DC) [--cp FILE] [--json]
//
// One line per point (with --json one JSON object per line). Exit status 0 when every point
// converged, 1 when some did not, 2 on bad input or an unwritable file (one line on stderr).
//
// Without --inviscid every point is viscous, warm-started from the boundary layers of the
// point before; a warm-started point that fails is tried once more from fresh layers, and after
// an unconverged point the next one starts afresh. An unconverged point prints the last sound
// values the solver had. --modify changes the buffer foil before paneling (in the order given;
// the names are those of XFoil::ApplyBufferModification); --write-dat writes the resulting
// buffer foil as coordinates, and then the range may be left out. --help prints the usage.

#include "xfoil/FoilAnalysisRunner.h"
#include "xfoil/FoilReshape.h"
#include "xfoil/XFoil.h"
#include "core/FileWriter.h"
#include "core/PrintableText.h"
#include "core/StandardOutput.h"
#include "core/WarningSink.h"
#include "foil/Foil.h"
#include "foil/Polar.h"
#include "project/ProjectFile.h"

#include <QElapsedTimer>
#include <QList>
#include <QSet>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Thrown wherever an argument, a foil or an output file cannot be used, standard output included.
// Only run() catches it: the message becomes runFailure and the exit status is 2, so a throw from
// any depth of the parsing or foil building ends the whole run.
struct BadInput
{
    QString message;
};

// Leaves the parsing at once, so arguments after --help are not looked at and the checks on
// combinations do not run. An error in an argument before it still comes first, as the scan goes
// from left to right.
struct HelpAsked
{
};

// The limits and defaults in this text are typed by hand, while the code takes them from Settings,
// XFoil and Polar. A change there, for instance to XFoil::MinPanels or to the default of
// Settings::iterations, has to be repeated here.
const char *const usage =
    "usage: plumo-foil (--naca DIGITS | --dat FILE) [--panels N] [--inviscid] [--re RE] [--mach M]\n"
    "                  [--ncrit N] [--xtr TOP,BOTTOM] [--iter N]\n"
    "                  [--modify NAME[=V1,V2,...]]... [--write-dat FILE]\n"
    "                  (--alpha A | --alpha A0:A1:DA | --cl C | --cl C0:C1:DC) [--cp FILE] [--json]\n"
    "\n"
    "Runs the foil engine on a NACA 4- or 5-digit foil or a coordinate file, one line per point\n"
    "(with --json one JSON object per line). Viscous by default, each point warm-started from the\n"
    "one before.\n"
    "  --naca DIGITS     a NACA 4- or 5-digit foil\n"
    "  --dat FILE        a coordinate file: a name line, then x y pairs\n"
    "  --panels N        panels of the analysis foil, 10 to 301 (default 140)\n"
    "  --inviscid        the panel solution only\n"
    "  --re RE           chord Reynolds number, > 0 (default 1e6)\n"
    "  --mach M          Mach number, 0 <= M < 1 (default 0)\n"
    "  --ncrit N         e^N transition amplification, > 0 (default 9)\n"
    "  --xtr TOP,BOTTOM  forced transition, fractions of the chord in 0..1 (default 1,1: free)\n"
    "  --iter N          boundary-layer iterations per point, 1 to 100000 (default 100)\n"
    "  --alpha A | A0:A1:DA  angles of attack in degrees, -90 to 90, both ends included\n"
    "  --cl C | C0:C1:DC     lift coefficients instead of angles, -10 to 10\n"
    "  --modify NAME[=V1,...]  change the foil before paneling, in the order given: thickness-camber\n"
    "                    (2 values), factors (2), move-max (2), te-gap (1-2), le-radius (1-2),\n"
    "                    refine (3-4), flap (hinge x and y in % of the chord, angle in degrees),\n"
    "                    derotate (none); values out of the foil dialogs' bounds are refused\n"
    "  --write-dat FILE  write the resulting coordinates; the range may then be left out\n"
    "  --cp FILE         write x y Cp (inviscid, and viscous) of the last point\n"
    "  --json            one JSON object per line: alpha cl cd cdp cm cpmin xcp xtr_top xtr_bottom\n"
    "                    converged iterations ms (cm about the quarter chord, xtr as chord fractions)\n"
    "  --help            this text\n"
    "\n"
    "The options of the analysis (--panels to --cp and --json) need --alpha or --cl, and the\n"
    "boundary-layer ones (--re, --ncrit, --xtr, --iter) a viscous run; each option is given once.\n"
    "A foil thinner than 0.1 % of its chord is refused: the panel solution needs two sides.\n"
    "\n"
    "Exit status: 0 when every point converged, 1 when some did not, 2 on bad input or a file\n"
    "(standard output too) that cannot be written; every failure says why in one line on stderr.\n";

// Filled by parseArguments alone and constant afterwards. The initial values are the defaults of
// options that were not given, so a field cannot tell whether its option was present;
// parseArguments tracks that separately.
struct Settings
{
    QString nacaDigits;
    QString datFile;
    // Empty means that the panel count XFoil starts with is kept.
    std::optional<int> panels;
    bool inviscid = false;
    double re = 1.0e6;
    double mach = 0.0;
    double ncrit = 9.0;
    double xtrTop = 1.0, xtrBottom = 1.0;
    int iterations = 100;
    bool byAlpha = true;
    // Stays empty when no range is given, which run() takes as the sign to stop once the foil is
    // prepared.
    std::vector<double> values; // angles in degrees or lift coefficients
    QString cpFile;
    bool json = false;
    // A list and not a map: the same name may come twice, and the order of the command line is the
    // order of application.
    QList<QPair<QString, QList<double>>> modifications;
    QString datOutFile;
};

// A copy of one point's numbers, needed because the next point overwrites those in the solver.
struct PointResult
{
    double alphaDeg = 0.0;
    double cl = 0.0, cd = 0.0, cdp = 0.0, cm = 0.0, cpmin = 0.0, xcp = 0.0;
    double xtrTop = 1.0, xtrBottom = 1.0;
    bool converged = false;
    int iterations = 0;
    double ms = 0.0;
    // The runner's reason; run() quotes it on stderr for points that did not converge.
    QString failure;
};

// Reads with the C locale, so the decimal sign is a dot whatever the system's language. Empty text
// fails as well, which is how an empty item in a list such as "1,,2" is refused.
double parseNumber(const QString &text, const QString &option)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        throw BadInput{QString("%1: '%2' is not a number").arg(option, text)};
    return v;
}

// "A" or "A0:A1:DA", both ends included, every value within ±bound.
std::vector<double> parseRange(const QString &text, const QString &option, double bound)
{
    // Empty parts are kept: "0::1" still has three parts, and the empty one is then refused by
    // parseNumber.
    const QStringList parts = text.split(':');
    if (parts.size() != 1 && parts.size() != 3)
        throw BadInput{QString("%1: expected a value or FIRST:LAST:STEP, got '%2'").arg(option, text)};
    const double a0 = parseNumber(parts[0], option);
    // A single value stands for both ends, so the bound check below serves both forms.
    const double a1 = parseNumber(parts[parts.size() == 3 ? 1 : 0], option);
    if (std::fabs(a0) > bound || std::fabs(a1) > bound)
        throw BadInput{QString("%1: values from %2 to %3").arg(option).arg(-bound).arg(bound)};
    if (parts.size() == 1)
        return {a0};
    const double da = parseNumber(parts[2], option);
    // The step must have the sign of the distance: 5:0:-1 gives (0-5)*(-1) = 5 and passes, 5:0:1
    // gives -5 and is refused. Equal ends give 0 and pass with any step but zero, for one point.
    if (da == 0.0 || (a1 - a0) * da < 0.0)
        throw BadInput{QString("%1: the step %2 does not lead from %3 to %4").arg(option).arg(da).arg(a0).arg(a1)};
    // The small addition makes up for rounding: for 0:0.3:0.1 the quotient comes out just below 3
    // and would lose the last point, but with it the floor is 3 and the count 4. A step that does
    // not fit ends short of the last value: 0:1:0.3 gives 0, 0.3, 0.6 and 0.9.
    const double count = std::floor((a1 - a0) / da + 1e-9) + 1.0;
    // Tested while still a double, because a tiny step can give a count that does not fit the int
    // of the loop below.
    if (count > 100000.0)
        throw BadInput{QString("%1: too many points").arg(option)};
    std::vector<double> values;
    // Each value is computed from the first one, so rounding errors do not add up along a long
    // sweep.
    for (int i = 0; i < int(count); ++i)
        values.push_back(a0 + i * da);
    return values;
}

// Single values are checked as they are read, but rules between options wait until after the loop,
// since options may come in any order. Foil digits, file contents and modification names are not
// checked here; prepareFoil does that.
Settings parseArguments(int argc, char **argv)
{
    Settings s;
    bool haveRange = false;
    // The option names seen so far, for refusing repeats and for the checks after the loop.
    QSet<QString> given;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // Takes the next argument and moves the loop index past it, so it must be called exactly
        // once per option that has a value. The argument is taken whatever it looks like, which
        // lets "--alpha -5" work.
        auto value = [&]() -> QString {
            if (i + 1 >= argc)
                throw BadInput{QString("%1 needs a value").arg(arg)};
            const QString v = QString::fromLocal8Bit(argv[++i]);
            if (v.isEmpty())
                throw BadInput{QString("%1: an empty value").arg(arg)};
            return v;
        };
        // A second value of an option would silently replace the first.
        if (arg.startsWith("--") && arg != "--modify" && arg != "--help") {
            if (given.contains(arg))
                throw BadInput{QString("%1: given more than once").arg(arg)};
            given.insert(arg);
        }
        if (arg == "--help" || arg == "-h") {
            throw HelpAsked{};
        } else if (arg == "--naca") {
            s.nacaDigits = value();
        } else if (arg == "--dat") {
            s.datFile = value();
        } else if (arg == "--panels") {
            const double v = parseNumber(value(), arg);
            // The comparison with floor refuses fractions such as 140.5, and the range is checked
            // before the conversion to int, which is undefined for a double that does not fit.
            if (v != std::floor(v) || v < XFoil::MinPanels || v > XFoil::MaxNodes)
                throw BadInput{QString("--panels: expected a whole number of panels from %1 to %2")
                                   .arg(XFoil::MinPanels)
                                   .arg(XFoil::MaxNodes)};
            s.panels = int(v);
        } else if (arg == "--inviscid") {
            s.inviscid = true;
        } else if (arg == "--re") {
            s.re = parseNumber(value(), arg);
            if (s.re <= 0.0)
                throw BadInput{QString("--re: the Reynolds number must be positive")};
        } else if (arg == "--mach") {
            s.mach = parseNumber(value(), arg);
            if (s.mach < 0.0 || s.mach >= 1.0)
                throw BadInput{QString("--mach: expected 0 <= M < 1")};
        } else if (arg == "--ncrit") {
            s.ncrit = parseNumber(value(), arg);
            if (!Polar::NCritUsable(s.ncrit))
                throw BadInput{QString("--ncrit: expected 0 < N <= %1").arg(Polar::MaxNCrit)};
        } else if (arg == "--xtr") {
            const QStringList parts = value().split(',');
            if (parts.size() != 2)
                throw BadInput{QString("--xtr: expected TOP,BOTTOM")};
            s.xtrTop = parseNumber(parts[0], arg);
            s.xtrBottom = parseNumber(parts[1], arg);
            if (s.xtrTop < 0.0 || s.xtrTop > 1.0 || s.xtrBottom < 0.0 || s.xtrBottom > 1.0)
                throw BadInput{QString("--xtr: positions must lie in 0..1")};
        } else if (arg == "--iter") {
            const double v = parseNumber(value(), arg);
            if (v != std::floor(v) || v < 1.0 || v > 100000.0)
                throw BadInput{QString("--iter: expected a positive whole number")};
            s.iterations = int(v);
        } else if (arg == "--alpha" || arg == "--cl") {
            // The check for repeats compares names, so it does not see --alpha followed by --cl;
            // this flag does.
            if (haveRange)
                throw BadInput{QString("give one of --alpha and --cl")};
            haveRange = true;
            // Has to be set before the range is parsed, because the bound passed to parseRange
            // depends on it.
            s.byAlpha = arg == "--alpha";
            // No foil flies beyond a right angle or a lift coefficient of 10.
            s.values = parseRange(value(), arg, s.byAlpha ? 90.0 : 10.0);
        } else if (arg == "--modify") {
            const QString text = value();
            // "flap=75,0,5" gives the name "flap" and the numbers 75, 0 and 5. Without '=' the
            // index is -1, for which left() returns the whole text, so "derotate" is a name with
            // no numbers. "derotate=" is refused, as its one item is empty.
            const int eq = text.indexOf('=');
            QList<double> numbers;
            if (eq >= 0)
                for (const QString &part : text.mid(eq + 1).split(','))
                    numbers << parseNumber(part, arg);
            const QString name = text.left(eq).trimmed();
            if (name.isEmpty())
                throw BadInput{QString("--modify: expected NAME[=V1,V2,...], got '%1'").arg(text)};
            s.modifications.append({name, numbers});
        } else if (arg == "--write-dat") {
            s.datOutFile = value();
        } else if (arg == "--cp") {
            s.cpFile = value();
        } else if (arg == "--json") {
            s.json = true;
        } else {
            throw BadInput{QString("unknown option '%1'").arg(arg)};
        }
    }
    // Equal means both or neither. Emptiness can stand for "not given" because value() refuses
    // empty values.
    if (s.nacaDigits.isEmpty() == s.datFile.isEmpty())
        throw BadInput{QString("give exactly one of --naca DIGITS and --dat FILE")};
    if (!haveRange && s.datOutFile.isEmpty())
        throw BadInput{QString("give --alpha or --cl")};
    // Looks at the names given and not at the settings: "--re 1e6" equals the default and could
    // not be noticed otherwise.
    if (!haveRange)
        for (const char *option : {"--panels", "--inviscid", "--re", "--mach", "--ncrit", "--xtr", "--iter", "--cp", "--json"})
            if (given.contains(option))
                throw BadInput{QString("%1: sets the analysis, which needs --alpha or --cl").arg(option)};
    // --mach is not in this list, so it can be combined with --inviscid.
    if (s.inviscid)
        for (const char *option : {"--re", "--ncrit", "--xtr", "--iter"})
            if (given.contains(option))
                throw BadInput{QString("%1: a boundary-layer setting, not for --inviscid").arg(option)};
    return s;
}

// A coordinate file through the program's own foil-file reader, with its messages.
std::unique_ptr<Foil> readDat(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw BadInput{QString("%1: %2").arg(path, file.errorString())};
    QTextStream in(&file);
    QString error;
    std::unique_ptr<Foil> foil(ProjectFile::ReadFoilFile(in, error));
    if (!foil)
        throw BadInput{QString("%1: %2").arg(path, error)};
    if (foil->n < 3)
        throw BadInput{QString("%1: fewer than 3 points").arg(path)};
    return foil;
}

// Builds the buffer foil and the paneled analysis foil.
void prepareFoil(XFoil &xf, const Settings &s)
{
    if (!s.nacaDigits.isEmpty()) {
        bool ok = false;
        const int digits = s.nacaDigits.toInt(&ok);
        // toInt alone would let a sign through, as in "+123", which has four characters too.
        const bool allDigits = !s.nacaDigits.isEmpty() &&
                               std::all_of(s.nacaDigits.begin(), s.nacaDigits.end(), [](QChar c) { return c.isDigit(); });
        if (!ok || !allDigits || (s.nacaDigits.size() != 4 && s.nacaDigits.size() != 5))
            throw BadInput{QString("--naca: expected 4 or 5 digits, got '%1'").arg(s.nacaDigits)};
        // The length of the text decides the series, as the integer loses leading zeros: "0012"
        // becomes 12.
        if (s.nacaDigits.size() == 4) {
            xf.NACA4(digits, 100);
        } else if (!xf.NACA5(digits, 100)) {
            throw BadInput{QString("--naca: %1 is not a known 5-digit series").arg(s.nacaDigits)};
        }
        xf.foilName = "NACA " + s.nacaDigits;
    } else {
        const std::unique_ptr<Foil> foil = readDat(s.datFile);
        if (!xf.LoadFoil(foil.get()))
            throw BadInput{QString("the contour of '%1' cannot be used").arg(Printable(foil->name))};
    }
    if (!s.nacaDigits.isEmpty() && !xf.PrepareBufferFoil())
        throw BadInput{QString("the contour of '%1' cannot be used").arg(Printable(xf.foilName))};
    // Each change works on the result of the one before. The first that fails ends the run before
    // anything is written.
    for (const auto &m : s.modifications) {
        QString error;
        if (!xf.ApplyBufferModification(m.first, m.second, error))
            throw BadInput{QString("--modify: %1").arg(error)};
    }
    if (!s.datOutFile.isEmpty()) {
        QString error;
        if (!FileWriter::Write(s.datOutFile, [&xf](QIODevice &device, QString &) { return xf.WriteBufferDat(&device, xf.foilName); },
                               error, FileWriter::Text))
            throw BadInput{QString("--write-dat: %1").arg(error)};
    }
    {
        // The panel solution of a contour without thickness is singular: say so before it is tried.
        Foil shape;
        // Measures the buffer foil after the modifications, so a contour that became too thin
        // through them is caught too.
        FoilReshape::TakeContour(shape, xf.xBuffer, xf.yBuffer, xf.bufferCount);
        if (!shape.ThickEnoughForPanels())
            throw BadInput{QString("'%1' is %2 % thick: a foil needs %3 % of its chord at least for the panel solution")
                               .arg(Printable(xf.foilName))
                               .arg(shape.maxThickness * 100.0, 0, 'g', 3)
                               .arg(Foil::MinPanelThickness * 100.0)};
    }
    xf.panelCount = s.panels.value_or(xf.panelCount);
    if (!xf.PanGen())
        throw BadInput{QString("the contour of '%1' cannot be paneled into %2 panels: %3")
                           .arg(Printable(xf.foilName))
                           .arg(xf.panelCount)
                           .arg(xf.panelingError)};
}

// The solver's coefficients of the point it last solved.
void takeCoefficients(PointResult &r, const XFoil &xf)
{
    r.alphaDeg = xf.alpha / xf.degToRad;
    r.cl = xf.cl;
    r.cd = xf.cd;
    r.cdp = xf.cdp;
    r.cm = xf.cm;
    r.cpmin = xf.cpMin;
    r.xcp = xf.xcp;
    r.xtrTop = xf.xtrTop;
    r.xtrBottom = xf.xtrBottom;
}

// One point through the analysis runner, with the coefficients the solver holds after it.
PointResult runPoint(FoilAnalysisRunner &runner, const Settings &s, double value)
{
    // A reference to the solver the runner drives, not a copy, so after the call below it holds
    // the new point.
    const XFoil &xf = runner.solver();
    QElapsedTimer timer;
    timer.start();
    const FoilPointResult p =
        runner.runPoint(s.byAlpha ? FoilAnalysisRunner::Variable::Alpha : FoilAnalysisRunner::Variable::Cl, value);
    PointResult r;
    takeCoefficients(r, xf);
    // A viscous point without an inviscid solution reports zero drag and transition at 1, the
    // defaults of PointResult, instead of what the solver holds. The other coefficients stay as
    // taken.
    if (!p.inviscidSolved && xf.viscous) {
        r.cd = r.cdp = 0.0;
        r.xtrTop = r.xtrBottom = 1.0;
    }
    r.converged = p.converged;
    r.iterations = p.iterations;
    r.failure = p.failure;
    // Nanoseconds to milliseconds: 2500000 become 2.5.
    r.ms = timer.nsecsElapsed() * 1e-6;
    return r;
}

// JSON has no notation for NaN or infinity, so those become null and the line stays parsable.
QString jsonNumber(double v)
{
    return std::isfinite(v) ? QString::number(v, 'g', 10) : QString("null");
}

QString formatPoint(const PointResult &r, bool json)
{
    if (json) {
        // The call with nine arguments fills %1 to %9 in one pass; each later arg() fills the
        // lowest marker left, so %10, %11 and %12 depend on the order of the calls.
        return QString("{\"alpha\":%1,\"cl\":%2,\"cd\":%3,\"cdp\":%4,\"cm\":%5,\"cpmin\":%6,\"xcp\":%7,"
                       "\"xtr_top\":%8,\"xtr_bottom\":%9,\"converged\":%10,\"iterations\":%11,\"ms\":%12}")
            .arg(jsonNumber(r.alphaDeg), jsonNumber(r.cl), jsonNumber(r.cd), jsonNumber(r.cdp), jsonNumber(r.cm),
                 jsonNumber(r.cpmin), jsonNumber(r.xcp), jsonNumber(r.xtrTop), jsonNumber(r.xtrBottom))
            .arg(r.converged ? "true" : "false")
            .arg(r.iterations)
            .arg(jsonNumber(r.ms));
    }
    // The widths belong to the heading printed in run(); a changed column has to be changed in
    // both. Convergence is printed as 1 or 0.
    return QString("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12")
        .arg(r.alphaDeg, 8, 'f', 3)
        .arg(r.cl, 9, 'f', 5)
        .arg(r.cd, 9, 'f', 6)
        .arg(r.cdp, 10, 'f', 6)
        .arg(r.cm, 9, 'f', 5)
        .arg(r.cpmin, 9, 'f', 4)
        .arg(r.xcp, 8, 'g', 4)
        .arg(r.xtrTop, 7, 'f', 4)
        .arg(r.xtrBottom, 7, 'f', 4)
        .arg(r.converged ? 1 : 0, 3)
        .arg(r.iterations, 5)
        .arg(r.ms, 9, 'f', 3);
}

// Writes what the solver holds at the time of the call, so it has to follow the last point. The
// flag governs the heading and the fourth column together.
void writeCp(const XFoil &xf, const QString &path, bool withViscous)
{
    QString error;
    const bool written = FileWriter::WriteText(path, [&](QTextStream &out) {
        out << (withViscous ? "# x y cp_inviscid cp_viscous\n" : "# x y cp_inviscid\n");
        // Nodes are counted from 1, so the last one is nodeCount itself.
        for (int i = 1; i <= xf.nodeCount; ++i) {
            out << QString::number(xf.xNode[i], 'f', 6) << ' ' << QString::number(xf.yNode[i], 'f', 6) << ' '
                << QString::number(xf.cpInviscid[i], 'f', 6);
            if (withViscous)
                out << ' ' << QString::number(xf.cpViscous[i], 'f', 6);
            out << '\n';
        }
    }, error);
    if (!written) throw BadInput{QString("--cp: %1").arg(error)};
}

// Why the run failed, for the driver's one line on stderr.
QString runFailure;
// Every line of the run goes out through it, each write checked.
StandardOutput standardOutput;

// The run the command line asks for: its exit status, the reason for a failure in runFailure.
int run(int argc, char **argv)
{
    try {
        const Settings s = parseArguments(argc, argv);

        auto xf = std::make_unique<XFoil>();
        xf->reRef = s.re;
        xf->machRef = s.mach;
        xf->reType = xf->machType = 1;
        xf->nCrit = s.ncrit;
        xf->xtrForcedTop = s.xtrTop;
        xf->xtrForcedBottom = s.xtrBottom;
        prepareFoil(*xf, s);
        xf->viscous = !s.inviscid; // after loading, which clears it
        if (s.values.empty())
            return 0; // only the modified foil was asked for

        // One runner serves the whole sweep, which is what lets a point start from the boundary
        // layers of the one before; the order of the values can therefore matter.
        FoilAnalysisRunner runner(*xf);
        runner.iterationLimit = s.iterations;
        runner.reinitAfterUnconverged = true;
        QTextStream out(&standardOutput);
        // QTextStream buffers, so a failed write shows only after a flush. Flushing after each
        // point also delivers its line at once, and a failure ends the sweep with status 2 instead
        // of computing points nobody receives.
        const auto sent = [&out] {
            out.flush();
            if (standardOutput.Failed()) throw BadInput{standardOutput.Error()};
        };
        if (!s.json)
            out << "#  alpha        cl        cd        cdp        cm     cpmin      xcp  xtr_top xtr_bot conv  iter       ms\n";
        QStringList failed;
        for (double v : s.values) {
            const PointResult r = runPoint(runner, s, v);
            out << formatPoint(r, s.json) << '\n';
            sent();
            // An unconverged point is noted and the sweep goes on. simplified() turns line breaks
            // into spaces, which keeps the final message on one line.
            if (!r.converged)
                failed << QString("%1 %2: %3").arg(s.byAlpha ? "alpha" : "cl").arg(v).arg(r.failure.simplified());
        }
        // Written even when points failed to converge. If the file cannot be written, the
        // exception replaces the report on those points and the status is 2, not 1.
        if (!s.cpFile.isEmpty())
            writeCp(*xf, s.cpFile, !s.inviscid);
        if (failed.isEmpty())
            return 0;
        // The first few say why; the line stays readable on a long sweep.
        const qsizetype shown = std::min<qsizetype>(failed.size(), 3);
        // With 5 failures of 21 points this gives "5 of 21 points did not converge (a; b; c; and 2
        // more)", where a, b and c are the first three reasons.
        QString reasons = failed.mid(0, shown).join("; ");
        if (failed.size() > shown) reasons += QString("; and %1 more").arg(failed.size() - shown);
        // The reasons go in last, so a percent sign followed by a digit inside them is not taken
        // for a marker by a later arg().
        runFailure = QString("%1 of %2 points did not converge (%3)").arg(failed.size()).arg(s.values.size()).arg(reasons);
        return 1;
    } catch (const HelpAsked &) {
        // Help counts as success only if the text could be written.
        if (standardOutput.WriteText(QString::fromUtf8(usage))) return 0;
        runFailure = standardOutput.Error();
        return 2;
    } catch (const BadInput &e) {
        runFailure = e.message;
        return 2;
    }
}

} // namespace

// Every way out goes through here: a failure leaves exactly one line on stderr that says why.
int main(int argc, char **argv)
{
    // Created before the run so that it exists throughout it. The exit status of the process is
    // what finish() returns, given the status and reason of the run.
    WarningSink::Collector warnings;
    const int status = run(argc, argv);
    return warnings.finish("plumo-foil", status, runFailure);
}
