// plumo-wing: runs the 3-D analyses of a wing from the command line.
//
//   plumo-wing GEOMETRY [MESH] [ANALYSIS] [--json] [--cp FILE]
//   GEOMETRY: --section Y,CHORD,OFFSET,DIHEDRAL,TWIST[,FOIL]   (repeated, root first; metres and
//               degrees; FOIL = NACA digits or a .dat path)
//             | --wpa FILE --object NAME [--polar NAME] [--save FILE]   (a stored polar runs by its own
//               method; llt, vlm1, vlm2 and panel run the program's own sweeps)
//   MESH:     --nx N --ny N --xdist uniform|cosine --ydist uniform|cosine|sine|-sine
//   ANALYSIS: --method llt|vlm1|vlm2|panel  --type 1|2|4|7  --speed V  --density RHO
//             --viscosity NU  --mass KG  --cog X,Y,Z  --alpha A | A0:A1:DA  --beta B  --ground H
//             --viscous  --ctrl C | C0:C1:DC  --inertia IXX,IYY,IZZ,IXZ  --bank PHI  --log FILE
//
// The lifting line (types 1, 2 and 4) takes each FOIL's polars from the foil engine; a section
// without one lifts as a thin plate. Its --cp writes the last point's span table.
//
// Type 1 sweeps the angle at a fixed speed, type 2 at the speed that carries the mass, type 4
// sweeps --speed V0:V1:DV at a fixed angle. One line per point (with --json one object per
// line); --cp writes each panel's collocation point, Cp and doublet strength of the last point.
//
// Type 7 is a stability polar on a panel method: at each control value (--ctrl, default 0) the
// model is trimmed for the mass (--mass, --cog, --inertia in kg·m² about the CoG, --bank in
// degrees); one line per control value with the trimmed angle and speed, the eight eigenvalues
// as [re, im] (longitudinal short period, phugoid, then roll, Dutch roll, spiral) and the
// non-dimensional derivatives as the run's log shows them (CLa and CLq as lift slopes); --log
// writes that log. With --wpa, --polar names a stability polar of the plane or wing,
// whose gains, mass and inertia are used; --save then stores the points in that polar, as the
// program's window stores them.
// Exit status 0 when every point converged, 1 when some did not, 2 on bad input or a file that
// cannot be written; every failure says why in one line on stderr. Output files are written
// whole or not at all. --help prints the whole interface with its units, ranges, axes and sign
// conventions.

#include "analysis3d/LLTSweep.h"
#include "analysis3d/PointCheck.h"
#include "analysis3d/driver/FoilPolarSweep.h"
#include "analysis3d/PanelAnalysis.h"
#include "analysis3d/ObjectMesh.h"
#include "analysis3d/PanelMesh.h"
#include "analysis3d/PanelSweep.h"
#include "analysis3d/PolarDefinition.h"
#include "analysis3d/RunRequest.h"
#include "analysis3d/RunKinds.h"
#include "plane/PlaneOpp.h"
#include "analysis3d/StabilityRun.h"
#include "core/FileWriter.h"
#include "core/PrintableText.h"
#include "core/StandardOutput.h"
#include "core/TaskFeedback.h"
#include "core/WarningSink.h"
#include "foil/Foil.h"
#include "foil/Polar.h"
#include "plane/Surface.h"
#include "plane/Plane.h"
#include "plane/RecordCodes.h"
#include "plane/WOpp.h"
#include "project/PointIntake.h"
#include "project/Project.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "xfoil/XFoil.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using AnalysisKinds::Swept;
using AnalysisKinds::Sweeps;

struct BadInput
{
    QString message;
};

struct HelpAsked
{
};

const double MaxMass = 1000.0;
// Below a milligram no model is meant; the speed that carries it leaves the engines' digits.
const double MinMass = 1.0e-6;
// Lengths in metres (sections, centre of gravity, height above the ground): beyond these no
// model is meant, and the kernels lose their digits.
const double LongestLength = 1.0e5, ShortestLength = 1.0e-6;
// Speeds in m/s, air densities in kg/m3 and kinematic viscosities in m2/s within which a model
// flies; beyond them the Reynolds numbers leave every foil polar and a sweep only searches.
const double MinSpeed = 1.0e-2, MaxSpeed = 1.0e3;
const double MinDensity = 1.0e-3, MaxDensity = 1.0e4;
const double MinViscosity = 1.0e-8, MaxViscosity = 1.0e-1;
// Moments of inertia in kg.m2 up to that of a full-size sailplane many times over.
const double MaxInertia = 1.0e6;

const char *const usage =
    "usage: plumo-wing GEOMETRY [MESH] [ANALYSIS] [--json]\n"
    "  GEOMETRY, one of:\n"
    "    --section Y,CHORD,OFFSET,DIHEDRAL,TWIST[,FOIL]  repeated, root first at Y = 0, Y increasing;\n"
    "        half-span position, chord and leading-edge offset in m (lengths 1e-6 to 1e5), dihedral\n"
    "        and twist in degrees (-90 to 90); FOIL is NACA digits (4 or 5) or a .dat file; at least\n"
    "        2 sections\n"
    "    --wpa FILE --object NAME [--polar NAME] [--save FILE]  a wing or plane of a project file;\n"
    "        --polar runs a stored polar by its own method, --save writes the project with the\n"
    "        run's points to FILE (whole or not at all)\n"
    "  MESH (--section only):\n"
    "    --nx N            chordwise panels per surface, 1 to 49 (default 19)\n"
    "    --ny N            spanwise panels per section, 1 to 250 (default 13)\n"
    "    --xdist uniform|cosine             chordwise spacing (default cosine)\n"
    "    --ydist uniform|cosine|sine|-sine  spanwise spacing (default uniform)\n"
    "                      (the defaults: a new wing's mesh in the wing editor)\n"
    "  ANALYSIS:\n"
    "    --method llt|vlm1|vlm2|panel  lifting line, horseshoe or ring vortex lattice, thick 3-D\n"
    "                      panels (default vlm1; llt with --wpa); panel needs a FOIL per section\n"
    "    --type 1|2|4|7    1 fixed speed, 2 fixed lift (the speed that carries --mass), 4 fixed\n"
    "                      angle (sweeps --speed), 7 stability (default 1)\n"
    "    --alpha A | A0:A1:DA  angle of attack in degrees, -90 to 90, both ends included (default 0)\n"
    "    --speed V | V0:V1:DV  free-stream speed in m/s, 0.01 to 1000 (default 10); not for\n"
    "                      types 2 and 7, which find the speed that carries the mass\n"
    "    --beta B          sideslip in degrees, |B| < 90 (default 0); positive: the wind from the\n"
    "                      left, the mesh turned by B about z, nose towards +y; not with llt;\n"
    "                      vlm1 warns in sideslip (its trailing legs stay straight): use vlm2\n"
    "    --density RHO     kg/m3, 0.001 to 10000 (default 1.225)\n"
    "    --viscosity NU    kinematic viscosity in m2/s, 1e-8 to 0.1 (default 1.5e-5)\n"
    "    --viscous         viscous drag from the foils' polars (every section needs a FOIL)\n"
    "    --ground H        ground effect, height of the root above the ground in m, 1e-6 to\n"
    "                      1e5; not with llt\n"
    "    --stations N      lifting-line stations, 2 to 250 (default 20, the module's); llt only\n"
    "    --mass KG         mass in kg, 1e-6 to 1000 (default 1), types 2 and 7\n"
    "    --cog X,Y,Z       centre of gravity in m, geometry axes, each within +-1e5 (default\n"
    "                      0,0,0); moments are taken about it\n"
    "    --inertia IXX,IYY,IZZ,IXZ  type 7: inertia about the CoG in kg.m2, geometry axes;\n"
    "                      IXX, IYY, IZZ > 0, IXX*IZZ > IXZ^2, each at most 1e6; IXZ is the\n"
    "                      tensor's element\n"
    "                      -sum(m*dx*dz), as the inertia dialog computes it and the log prints it\n"
    "    --ctrl C | C0:C1:DC  type 7: control values (default 0)\n"
    "    --bank PHI        type 7: bank angle in degrees, |PHI| < 90 (default 0)\n"
    "    --log FILE        type 7: write the run's log\n"
    "    --cp FILE         types 1, 2, 4: write the last point's table, the lifting line's span\n"
    "                      stations or each panel's x y z Cp mu\n"
    "    --json            one JSON object per line instead of columns\n"
    "    --help            this text\n"
    "\n"
    "Axes: geometry axes x downstream, y to the right wing tip, z up, origin at the root's leading\n"
    "edge. CL, CD, CY are the lift, drag and side force (positive towards +y) over 1/2 rho V^2 S;\n"
    "Cm (pitch, positive nose up), Cl (roll, positive right wing down) and Cn (yaw, positive nose\n"
    "right) are moments about the CoG over 1/2 rho V^2 S times the mean aerodynamic chord (Cm) or\n"
    "the span (Cl, Cn). XCP is the x of the centre of pressure in m.\n"
    "Type 7 works in stability axes (x forward, y right, z down); its eigenvalues are [re, im] in\n"
    "1/s: short period, short period, phugoid, phugoid, roll, Dutch roll, Dutch roll, spiral.\n"
    "\n"
    "Output: one line per asked point (type 7: per control value), in the order asked; a point the\n"
    "method gives no result for (under type 2 an angle whose lift cannot carry the mass) has null\n"
    "values and converged false. Fields: alpha beta speed CL CDi CDv CD CY Cm Cl Cn XCP converged\n"
    "ms; type 7: ctrl alpha speed CL Cm XNP eigenvalues derivatives converged.\n"
    "\n"
    "Each option is given once (--section repeated); one that the run would not use is refused:\n"
    "the mesh options with --wpa, the settings a stored --polar holds, the type 7 options with\n"
    "other types. The lifting line runs wings, not planes: give a plane --method vlm1, vlm2 or\n"
    "panel.\n"
    "\n"
    "Exit status: 0 when every point converged, 1 when some did not, 2 on bad input or a file\n"
    "(standard output too) that cannot be written; every failure says why in one line on stderr.\n";

// Why the run failed when it ends with status 1, for the driver's one line on stderr.
QString runFailure;
// Every line of the run goes out through it, each write checked.
StandardOutput standardOutput;

// Sends what out holds; a write that fails ends the run with its reason.
void sent(QTextStream &out)
{
    out.flush();
    if (standardOutput.Failed()) throw BadInput{standardOutput.Error()};
}
// The engine's last log line before its closing summary: the reason a run that gave no point
// stopped.
QString lastLogLine;
// The engine's last refusal of a computed point: why a run whose points all came back was not
// sound, ahead of any warning about the method.
QString lastRefusal;

void keepLastLine(const QString &text)
{
    for (QString line : text.split('\n', Qt::SkipEmptyParts)) {
        line = line.trimmed();
        while (line.startsWith('.')) line.remove(0, 1);
        if (line.isEmpty() || line.startsWith('_') || line.startsWith("Analysis completed")) continue;
        lastLogLine = line;
        if (line.contains(PointCheck::RefusalMark)) lastRefusal = line;
    }
}

// 0 when all the points asked for were computed and converged; else 1, and the reason kept in
// runFailure.
int runStatus(int converged, int computed, int expected)
{
    if (expected > 0 && converged >= expected) return 0;
    if (computed < expected || expected <= 0) {
        runFailure = computed <= 0 ? QString("no point could be computed")
                                   : QString("%1 of %2 points could not be computed").arg(expected - computed).arg(expected);
        // Computed points that are not trusted (unconverged, outside the foils' polars) are
        // counted too, or the summary would pass over them.
        if (computed > 0 && converged < computed)
            runFailure += QString(" (%1 more did not converge)").arg(computed - converged);
        if (!lastLogLine.isEmpty()) runFailure += ": " + lastLogLine;
    } else {
        runFailure = QString("%1 of %2 points did not converge").arg(expected - converged).arg(expected);
        if (!lastRefusal.isEmpty()) runFailure += ": " + lastRefusal;
    }
    return 1;
}

// Writes a text file the run was asked for (option names it in the message), whole or not at all.
void writeOutput(const char *option, const QString &path, const std::function<void(QTextStream &)> &fill)
{
    QString error;
    if (!FileWriter::WriteText(path, fill, error)) throw BadInput{QString("%1: %2").arg(option, error)};
}

struct SectionArg
{
    double y = 0, chord = 1, offset = 0, dihedral = 0, twist = 0;
    QString foil;
};

struct Settings
{
    std::vector<SectionArg> sections;
    QString wpaFile, objectName, polarName, saveFile;
    // A new wing's mesh, as the wing editor gives it.
    int nx = Wing::DefaultChordPanels, ny = Wing::DefaultSpanPanels;
    int xdist = Wing::DefaultChordSpacing, ydist = Wing::DefaultSpanSpacing;
    QString method = RunKinds::Describe(RunKind::HorseshoeLattice).word;
    bool methodGiven = false;
    WPolarType type = WPolarType::FixedSpeed;
    std::vector<double> speeds{10.0};
    double density = 1.225, viscosity = 1.5e-5, mass = 1.0;
    Vector3d cog;
    std::vector<double> alphas{0.0};
    double beta = 0.0;
    bool ground = false;
    double groundHeight = 0.0;
    bool viscous = false;
    bool json = false;
    QString cpFile;
    std::vector<double> ctrls{0.0};
    bool inertiaGiven = false, massGiven = false, cogGiven = false;
    double Ixx = 0, Iyy = 0, Izz = 0, Ixz = 0;
    double bank = 0.0;
    QString logFile;
    int stations = 0; // lifting-line stations; 0 keeps the module's
    AnalysisSettings3d analysis; // the module's defaults, --stations set in
    QSet<QString> given; // the options of the command line
    bool has(const char *option) const { return given.contains(QLatin1String(option)); }
};

double number(const QString &text, const QString &option)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) throw BadInput{QString("%1: '%2' is not a number").arg(option, text)};
    return v;
}

int wholeNumber(const QString &text, const QString &option, int lo, int hi)
{
    const double v = number(text, option);
    if (v != std::floor(v) || v < lo || v > hi)
        throw BadInput{QString("%1: expected a whole number from %2 to %3").arg(option).arg(lo).arg(hi)};
    return int(v);
}

// "A" or "A0:A1:DA", both ends included.
std::vector<double> range(const QString &text, const QString &option)
{
    const QStringList parts = text.split(':');
    if (parts.size() == 1) return {number(parts[0], option)};
    if (parts.size() != 3) throw BadInput{QString("%1: expected V or V0:V1:DV, got '%2'").arg(option, text)};
    const double a = number(parts[0], option), b = number(parts[1], option), d = number(parts[2], option);
    if (d == 0.0 || (b - a) * d < 0.0)
        throw BadInput{QString("%1: the step %2 does not lead from %3 to %4").arg(option).arg(d).arg(a).arg(b)};
    const double count = std::floor((b - a) / d + 1e-9) + 1.0;
    if (count > PanelAnalysis::MaxPoints)
        throw BadInput{QString("%1: at most %2 points per run").arg(option).arg(PanelAnalysis::MaxPoints)};
    std::vector<double> v;
    for (int i = 0; i < int(count); ++i) v.push_back(a + i * d);
    return v;
}

// What the --method's kind refuses of a run of the arguments' polar: the lifting line's station
// count on another engine, a type it has no sweep for, sideslip or ground where it models neither.
void checkKind(const Settings &s)
{
    const RunKindDescriptor &kind = *RunKinds::ByWord(s.method);
    if (s.stations && kind.engine != RunEngine::LiftingLine)
        throw BadInput{QString("--stations: the lifting line's station count, for --method %1")
                           .arg(QLatin1String(RunKinds::Describe(RunKind::LiftingLine).word))};
    const bool typeRefused = !kind.RunsType(s.type), windRefused = !kind.sideslipAndGround && (s.beta != 0.0 || s.ground);
    if (typeRefused || windRefused) {
        const QString types = RunKinds::TypeCodeList([&kind](WPolarType t) { return kind.RunsType(t); }, QStringLiteral("and"));
        throw BadInput{QString("--method %1: types %2 only%3")
                           .arg(QLatin1String(kind.word), types,
                                kind.sideslipAndGround ? QString() : QString(", without sideslip or ground"))};
    }
}

Settings parse(int argc, char **argv)
{
    Settings s;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        auto value = [&]() -> QString {
            if (i + 1 >= argc) throw BadInput{QString("%1 needs a value").arg(arg)};
            const QString v = QString::fromLocal8Bit(argv[++i]);
            if (v.isEmpty()) throw BadInput{QString("%1: an empty value").arg(arg)};
            return v;
        };
        // A second value of an option would silently replace the first.
        if (arg.startsWith("--") && arg != "--section" && arg != "--help") {
            if (s.given.contains(arg)) throw BadInput{QString("%1: given more than once").arg(arg)};
            s.given.insert(arg);
        }
        if (arg == "--help" || arg == "-h") {
            throw HelpAsked{};
        } else if (arg == "--section") {
            const QStringList p = value().split(',');
            if (p.size() < 5 || p.size() > 6)
                throw BadInput{QString("--section: expected Y,CHORD,OFFSET,DIHEDRAL,TWIST[,FOIL]")};
            SectionArg sec;
            sec.y = number(p[0], arg);
            sec.chord = number(p[1], arg);
            sec.offset = number(p[2], arg);
            sec.dihedral = number(p[3], arg);
            sec.twist = number(p[4], arg);
            if (p.size() == 6) sec.foil = p[5].trimmed();
            if (sec.chord <= 0.0) throw BadInput{QString("--section: the chord must be positive")};
            if (!s.sections.empty() && sec.y <= s.sections.back().y)
                throw BadInput{QString("--section: span positions must increase from the root")};
            const double longest = LongestLength, shortest = ShortestLength;
            if (std::fabs(sec.y) > longest || sec.chord > longest || std::fabs(sec.offset) > longest
                || sec.chord < shortest || (!s.sections.empty() && sec.y - s.sections.back().y < shortest))
                throw BadInput{QString("--section: lengths from %1 to %2 m (chords, span steps, offsets)")
                                   .arg(shortest).arg(longest)};
            if (std::fabs(sec.dihedral) > 90.0 || std::fabs(sec.twist) > 90.0)
                throw BadInput{QString("--section: dihedral and twist from -90 to 90 degrees")};
            s.sections.push_back(sec);
        } else if (arg == "--wpa") {
            s.wpaFile = value();
        } else if (arg == "--object") {
            s.objectName = value();
        } else if (arg == "--polar") {
            s.polarName = value();
        } else if (arg == "--save") {
            s.saveFile = value();
        } else if (arg == "--nx") {
            s.nx = wholeNumber(value(), arg, 1, Surface::MaxChordPanels);
        } else if (arg == "--ny") {
            s.ny = wholeNumber(value(), arg, 1, 250);
        } else if (arg == "--xdist") {
            const QString v = value();
            if (v == "uniform") s.xdist = UniformSpacing;
            else if (v == "cosine") s.xdist = CosineSpacing;
            else throw BadInput{QString("--xdist: expected uniform or cosine")};
        } else if (arg == "--ydist") {
            const QString v = value();
            if (v == "uniform") s.ydist = UniformSpacing;
            else if (v == "cosine") s.ydist = CosineSpacing;
            else if (v == "sine") s.ydist = SineSpacing;
            else if (v == "-sine") s.ydist = MinusSineSpacing;
            else throw BadInput{QString("--ydist: expected uniform, cosine, sine or -sine")};
        } else if (arg == "--method") {
            s.method = value();
            s.methodGiven = true;
            if (!RunKinds::ByWord(s.method)) throw BadInput{QString("--method: expected ") + RunKinds::WordList()};
        } else if (arg == "--type") {
            // The numbers the polar names its types by, as its records store them.
            if (!RecordCodes::PolarTypeFromCode(wholeNumber(value(), arg, 1, 7), false, s.type))
                throw BadInput{QString("--type: expected ") + RunKinds::TypeCodeList({}, QStringLiteral("or"))};
        } else if (arg == "--speed") {
            s.speeds = range(value(), arg);
            for (const double v : s.speeds)
                if (!(v >= MinSpeed && v <= MaxSpeed))
                    throw BadInput{QString("--speed: speeds from %1 to %2 m/s").arg(MinSpeed).arg(MaxSpeed)};
        } else if (arg == "--density") {
            s.density = number(value(), arg);
            if (!(s.density >= MinDensity && s.density <= MaxDensity))
                throw BadInput{QString("--density: from %1 to %2 kg/m3").arg(MinDensity).arg(MaxDensity)};
        } else if (arg == "--viscosity") {
            s.viscosity = number(value(), arg);
            if (!(s.viscosity >= MinViscosity && s.viscosity <= MaxViscosity))
                throw BadInput{QString("--viscosity: from %1 to %2 m2/s").arg(MinViscosity).arg(MaxViscosity)};
        } else if (arg == "--mass") {
            s.mass = number(value(), arg);
            s.massGiven = true;
            // Beyond a tonne of model the speed that carries it leaves every regime the engines model.
            if (!(s.mass >= MinMass && s.mass <= MaxMass))
                throw BadInput{QString("--mass: from %1 to %2 kg").arg(MinMass).arg(MaxMass)};
        } else if (arg == "--cog") {
            const QStringList p = value().split(',');
            if (p.size() != 3) throw BadInput{QString("--cog: expected X,Y,Z")};
            s.cog = Vector3d(number(p[0], arg), number(p[1], arg), number(p[2], arg));
            if (std::fabs(s.cog.x) > LongestLength || std::fabs(s.cog.y) > LongestLength || std::fabs(s.cog.z) > LongestLength)
                throw BadInput{QString("--cog: coordinates within ±%1 m").arg(LongestLength)};
            s.cogGiven = true;
        } else if (arg == "--inertia") {
            const QStringList p = value().split(',');
            if (p.size() != 4) throw BadInput{QString("--inertia: expected IXX,IYY,IZZ,IXZ")};
            s.Ixx = number(p[0], arg), s.Iyy = number(p[1], arg), s.Izz = number(p[2], arg), s.Ixz = number(p[3], arg);
            if (s.Ixx <= 0.0 || s.Iyy <= 0.0 || s.Izz <= 0.0 || s.Ixx * s.Izz <= s.Ixz * s.Ixz)
                throw BadInput{QString("--inertia: the moments must be positive and Ixx·Izz above Ixz²")};
            if (std::max({s.Ixx, s.Iyy, s.Izz, std::fabs(s.Ixz)}) > MaxInertia)
                throw BadInput{QString("--inertia: each at most %1 kg.m2").arg(MaxInertia)};
            s.inertiaGiven = true;
        } else if (arg == "--log") {
            s.logFile = value();
        } else if (arg == "--ctrl") {
            s.ctrls = range(value(), arg);
        } else if (arg == "--bank") {
            s.bank = number(value(), arg);
            if (std::fabs(s.bank) >= 90.0) throw BadInput{QString("--bank: expected |PHI| < 90 degrees")};
        } else if (arg == "--alpha") {
            s.alphas = range(value(), arg);
            for (const double a : s.alphas)
                if (std::fabs(a) > 90.0) throw BadInput{QString("--alpha: angles from -90 to 90 degrees")};
        } else if (arg == "--beta") {
            s.beta = number(value(), arg);
            if (std::fabs(s.beta) >= 90.0) throw BadInput{QString("--beta: expected |B| < 90 degrees")};
        } else if (arg == "--ground") {
            s.ground = true;
            s.groundHeight = number(value(), arg);
            if (!(s.groundHeight >= ShortestLength && s.groundHeight <= LongestLength))
                throw BadInput{QString("--ground: heights from %1 to %2 m").arg(ShortestLength).arg(LongestLength)};
        } else if (arg == "--stations") {
            s.stations = wholeNumber(value(), arg, LLTAnalysis::MinStationCount, LLTAnalysis::MaxStations);
        } else if (arg == "--viscous") {
            s.viscous = true;
        } else if (arg == "--json") {
            s.json = true;
        } else if (arg == "--cp") {
            s.cpFile = value();
        } else {
            throw BadInput{QString("unknown option '%1'").arg(arg)};
        }
    }
    // Options the run would not use are refused, not dropped.
    // A stored polar's own type is checked once it is read.
    const bool ownType = Sweeps(s.type, Swept::Control) || s.polarName.isEmpty();
    const auto sweepsControl = [](WPolarType t) { return Sweeps(t, Swept::Control); };
    const int code = RecordCodes::PolarTypeCode(s.type);
    const QString controlCode = RunKinds::TypeCodeList(sweepsControl, QStringLiteral("and"));
    if (!Sweeps(s.type, Swept::Control))
        for (const char *option : {"--ctrl", "--inertia", "--bank", "--log"})
            if (s.has(option)) throw BadInput{QString("%1: a setting of the stability run, for --type %2").arg(option, controlCode)};
    if (Sweeps(s.type, Swept::Control) && s.has("--cp"))
        throw BadInput{QString("--cp: the table of a point of types %1")
                           .arg(RunKinds::TypeCodeList([&](WPolarType t) { return !sweepsControl(t); }, QStringLiteral("and")))};
    if (ownType && !AnalysisKinds::FindsSpeed(s.type) && s.has("--mass"))
        throw BadInput{QString("--mass: types %1 find the speed that carries it; type %2 runs at --speed")
                           .arg(RunKinds::TypeCodeList(AnalysisKinds::FindsSpeed, QStringLiteral("and")))
                           .arg(code)};
    if (ownType && AnalysisKinds::FindsSpeed(s.type) && s.has("--speed"))
        throw BadInput{QString("--speed: type %1 finds the speed that carries the mass").arg(code)};
    if (Sweeps(s.type, Swept::Control) && s.has("--alpha")) throw BadInput{QString("--alpha: type %1 finds the trimmed angle").arg(code)};
    if (!s.wpaFile.isEmpty() || !s.objectName.isEmpty() || !s.polarName.isEmpty() || !s.saveFile.isEmpty()) {
        if (s.wpaFile.isEmpty() && !s.saveFile.isEmpty())
            throw BadInput{QString("--save stores the run into a project: give --wpa FILE --object NAME")};
        if (s.wpaFile.isEmpty() || s.objectName.isEmpty()) throw BadInput{QString("--wpa needs --object, and --object --wpa")};
        if (!s.sections.empty()) throw BadInput{QString("give either --section or --wpa, not both")};
        for (const char *option : {"--nx", "--ny", "--xdist", "--ydist"})
            if (s.has(option)) throw BadInput{QString("%1: a mesh option of --section wings; a project's object has its own").arg(option)};
        if (Sweeps(s.type, Swept::Control)) {
            if (s.polarName.isEmpty())
                throw BadInput{QString("--type %1 --wpa: give --polar, the name of a stability polar").arg(code)};
            for (const char *option : {"--method", "--density", "--viscosity", "--beta", "--ground", "--viscous", "--stations"})
                if (s.has(option)) throw BadInput{QString("%1: the stability polar holds its own").arg(option)};
            return s;
        }
        // A stored --polar brings its own method; a polar of the arguments is a lifting line
        // unless --method says otherwise.
        if (!s.methodGiven) s.method = RunKinds::Describe(RunKind::LiftingLine).word;
        if (s.polarName.isEmpty()) checkKind(s);
        return s;
    }
    checkKind(s);
    if (s.sections.size() < 2) throw BadInput{QString("give at least two --section, root first")};
    if (s.sections.front().y != 0.0) throw BadInput{QString("--section: the root section must lie at Y = 0")};
    if (int(s.sections.size()) > Wing::MaxSections)
        throw BadInput{QString("--section: at most %1 sections").arg(Wing::MaxSections)};
    if (Sweeps(s.type, Swept::Control) && !s.inertiaGiven)
        throw BadInput{QString("--type %1: give --inertia IXX,IYY,IZZ,IXZ of the model about its CoG").arg(code)};
    if (!Sweeps(s.type, Swept::Control) && (Sweeps(s.type, Swept::Speed) ? s.alphas.size() != 1 : s.speeds.size() != 1))
        throw BadInput{QString(Sweeps(s.type, Swept::Speed) ? "--type %1 sweeps the speed: give one --alpha"
                                                            : "--type %1 sweeps the angle: give one --speed")
                           .arg(code)};
    if (s.viscous)
        for (const SectionArg &sec : s.sections)
            if (sec.foil.isEmpty()) throw BadInput{QString("--viscous: every --section needs a FOIL for its polars")};
    return s;
}

// Minimal .dat reader: a name line, then x y pairs.
std::unique_ptr<Foil> readDat(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) throw BadInput{QString("%1: %2").arg(path, file.errorString())};
    QTextStream in(&file);
    auto foil = std::make_unique<Foil>();
    bool haveName = false;
    int line = 0;
    while (!in.atEnd()) {
        const QString text = in.readLine().trimmed();
        ++line;
        if (text.isEmpty()) continue;
        if (!haveName) {
            foil->name = text;
            haveName = true;
            continue;
        }
        const QStringList p = text.split(QRegularExpression("[\\s,;]+"), Qt::SkipEmptyParts);
        bool okx = false, oky = false;
        const double x = p.size() == 2 ? p[0].toDouble(&okx) : 0.0, y = p.size() == 2 ? p[1].toDouble(&oky) : 0.0;
        if (!okx || !oky || !std::isfinite(x) || !std::isfinite(y))
            throw BadInput{QString("%1:%2: expected two numbers").arg(path).arg(line)};
        if (foil->n >= Foil::MaxPoints) throw BadInput{QString("%1: more than %2 points").arg(path).arg(Foil::MaxPoints)};
        foil->x[foil->n] = foil->xb[foil->n] = x;
        foil->y[foil->n] = foil->yb[foil->n] = y;
        ++foil->n;
    }
    foil->nb = foil->n;
    if (foil->n < 3 || !foil->InitGeometry()) throw BadInput{QString("%1: not a usable foil contour").arg(path)};
    return foil;
}

std::unique_ptr<Foil> nacaFoil(const QString &digits)
{
    QString error;
    std::unique_ptr<Foil> foil = MakeNacaFoil(digits, error);
    if (!foil) throw BadInput{error};
    return foil;
}

void addFoilPolars(Foil &foil, double reMin, double reMax, QList<Polar *> &polars,
                   std::vector<std::unique_ptr<Polar>> &owned)
{
    QString error;
    if (!AddFoilPolars(foil, reMin, reMax, polars, owned, error)) throw BadInput{error};
}

QString json(double v)
{
    return std::isfinite(v) ? QString::number(v, 'g', 10) : QString("null");
}

struct Point
{
    double alpha, speed, CL, CDi, CDv, CY, Cm, Cl, Cn, XCP, ms;
    bool converged;
};

// The engine's coefficients of the point just computed. A point outside the foils' polars, or
// one that fails the plausibility check, is computed but not trusted.
Point EnginePoint(const PanelAnalysis &engine, double alpha, double speed)
{
    Point p;
    p.alpha = alpha;
    p.speed = speed;
    p.CL = engine.CL;
    p.CDi = engine.ICd;
    p.CDv = engine.VCd;
    p.CY = engine.CY;
    p.Cm = engine.Cm;
    p.Cl = engine.Cl;
    p.Cn = engine.Cn;
    p.XCP = engine.CP.x;
    p.converged = !engine.pointOut && PanelSweep::PointFault(engine, alpha).isEmpty();
    p.ms = 0.0;
    return p;
}


void printPoint(QTextStream &out, const Settings &s, const Point &p)
{
    const double CD = p.CDi + p.CDv;
    if (s.json) {
        out << QString("{\"alpha\":%1,\"beta\":%2,\"speed\":%3,\"CL\":%4,\"CDi\":%5,\"CDv\":%6,\"CD\":%7,")
                   .arg(json(p.alpha), json(s.beta), json(p.speed), json(p.CL), json(p.CDi), json(p.CDv), json(CD))
            << QString("\"CY\":%1,\"Cm\":%2,\"Cl\":%3,\"Cn\":%4,\"XCP\":%5,\"converged\":%6,\"ms\":%7}\n")
                   .arg(json(p.CY), json(p.Cm), json(p.Cl), json(p.Cn), json(p.XCP), p.converged ? "true" : "false",
                        json(p.ms));
    } else {
        out << QString("%1 %2 %3 %4 %5 %6 %7 %8 %9 ")
                   .arg(p.alpha, 0, 'f', 3)
                   .arg(s.beta, 0, 'f', 3)
                   .arg(p.speed, 0, 'f', 3)
                   .arg(p.CL, 0, 'f', 6)
                   .arg(p.CDi, 0, 'f', 6)
                   .arg(p.CDv, 0, 'f', 6)
                   .arg(CD, 0, 'f', 6)
                   .arg(p.CY, 0, 'f', 6)
                   .arg(p.Cm, 0, 'f', 6)
            << QString("%1 %2 %3 %4 %5\n")
                   .arg(p.Cl, 0, 'f', 6)
                   .arg(p.Cn, 0, 'f', 6)
                   .arg(p.XCP, 0, 'f', 6)
                   .arg(p.converged ? "yes" : "no")
                   .arg(p.ms, 0, 'f', 1);
    }
}

// What the printed lines held: how many asked values had a point, and how many of those converged.
struct Tally
{
    int computed = 0, converged = 0;
};

// One line per asked value (an angle, or a speed under type 4), in the order asked: the point
// computed for it, or a line of nulls where the method gave none (a type 2 angle whose lift
// cannot carry the mass), so that every method answers alike.
Tally printRequested(QTextStream &out, const Settings &s, const std::vector<double> &values, bool bySpeed,
                     double fixedAlpha, double fixedSpeed, const std::vector<Point> &points)
{
    if (!s.json) out << "alpha beta speed CL CDi CDv CD CY Cm Cl Cn XCP converged ms\n";
    const double nan = std::nan("");
    Tally tally;
    for (const double v : values) {
        const auto it = std::find_if(points.begin(), points.end(), [&](const Point &p) {
            return std::fabs((bySpeed ? p.speed : p.alpha) - v) < 1e-9 * std::max(1.0, std::fabs(v));
        });
        Point p{bySpeed ? fixedAlpha : v, bySpeed ? v : fixedSpeed, nan, nan, nan, nan, nan, nan, nan, nan, 0.0, false};
        if (it != points.end()) p = *it, ++tally.computed;
        tally.converged += p.converged ? 1 : 0;
        printPoint(out, s, p);
    }
    sent(out);
    return tally;
}

// Foil polars from the foil engine over the Reynolds numbers the sections' wing will meet;
// tipFactor narrows the least chord (the lifting line's stations near the tips are narrower
// than any section).
void makeSectionPolars(const Settings &s, const Wing &wing, double tipFactor, std::map<QString, std::unique_ptr<Foil>> &foils,
                       QList<Polar *> &foilPolars, std::vector<std::unique_ptr<Polar>> &ownedPolars)
{
    if (foils.empty()) return;
    double chordMin = 1e300, chordMax = 0.0;
    for (const SectionArg &sec : s.sections) {
        chordMin = std::min(chordMin, sec.chord);
        chordMax = std::max(chordMax, sec.chord);
    }
    chordMin *= tipFactor;
    double vMin = *std::min_element(s.speeds.begin(), s.speeds.end());
    double vMax = *std::max_element(s.speeds.begin(), s.speeds.end());
    if (AnalysisKinds::FindsSpeed(s.type)) {
        // The speed that carries the mass at lift coefficients from 0.05 to 1.5.
        const double q = 2.0 * s.mass * 9.81 / (s.density * wing.planformArea);
        vMin = std::sqrt(q / 1.5);
        vMax = std::sqrt(q / 0.05);
    }
    for (const auto &f : foils)
        addFoilPolars(*f.second, vMin * chordMin / s.viscosity, vMax * chordMax / s.viscosity, foilPolars,
                      ownedPolars);
}

// The non-linear lifting line over the sweep of the arguments. Every asked point gets a line;
// one that did not converge (or lay outside the foils' polars) is marked so. Each stored point
// also goes to store.
int runLiftingLine(const Settings &s, Wing &wing, WPolar &polar, const QList<Polar *> &foilPolars, const FoilLookup &foils,
                   const std::function<void(const WOpp &)> &store)
{
    wing.ComputeGeometry();
    if (Sweeps(s.type, Swept::Speed)) polar.alpha = s.alphas.front();
    const std::vector<double> &values = Sweeps(s.type, Swept::Speed) ? s.speeds : s.alphas;
    RunObject object;
    object.wing = &wing;
    RunRequest request(polar, object, RunRange::Of(values));
    request.settings = s.analysis;
    request.foilPolars = &foilPolars;
    request.foils = foils;
    request.iterLimit = 100;
    TaskFeedback feedback;
    feedback.logObserver = keepLastLine;
    request.feedback = &feedback;
    LLTSweep sweep;

    std::vector<Point> points;
    WOpp last;
    bool haveLast = false;
    QElapsedTimer timer;
    sweep.pointStarted = [&] { timer.start(); };
    sweep.pointSink = [&](double V, double alpha, bool out) {
        LLTAnalysis &llt = sweep.solver;
        Point p{alpha, V, llt.CL, llt.InducedDrag, llt.ViscousDrag, 0.0, llt.GCm, llt.GRm, llt.GYm, llt.XCP,
                double(timer.nsecsElapsed()) / 1e6, !out};
        points.push_back(p);
        RunPoint point;
        point.lineSolver = &llt;
        point.polar = &polar;
        point.qInf = V;
        point.alpha = alpha;
        request.Kind().FillPoint(last, point);
        haveLast = true;
        if (store) store(last);
    };
    request.Start(sweep);

    QTextStream out(&standardOutput);
    const Tally tally = printRequested(out, s, values, Sweeps(s.type, Swept::Speed), polar.alpha,
                                       s.type == WPolarType::FixedLift ? std::nan("") : polar.QInf, points);

    if (!s.cpFile.isEmpty() && haveLast) {
        writeOutput("--cp", s.cpFile, [&](QTextStream &table) { last.ExportDistribution(table, 1); });
    }
    return runStatus(tally.converged, tally.computed, int(values.size()));
}


// The 3-D panels need foils with two sides apart: a section's flat foil makes their matrix singular.
void checkPanelFoils(const Wing *const wings[], int count, const FoilLookup &findFoil)
{
    for (int k = 0; k < count; ++k) {
        if (!wings[k]) continue;
        for (const WingSection *section : wings[k]->sections)
            for (const QString &name : {section->rightFoilName, section->leftFoilName}) {
                const Foil *foil = findFoil ? findFoil(name) : nullptr;
                if (foil && !foil->ThickEnoughForPanels())
                    throw BadInput{QString("--method panel: the foil '%1' is %2 % thick; the 3-D panels need %3 % of the chord at least")
                                       .arg(Printable(foil->name))
                                       .arg(foil->maxThickness * 100.0, 0, 'g', 3)
                                       .arg(Foil::MinPanelThickness * 100.0)};
            }
    }
}

// The --cp table of the engine's point of that index: each panel's x y z Cp mu.
void writePanelCp(const Settings &s, const PanelAnalysis &engine, int point)
{
    writeOutput("--cp", s.cpFile, [&](QTextStream &cp) {
        cp << "# x y z Cp mu\n";
        const size_t N = size_t(engine.panelCount);
        for (int p = 0; p < engine.panelCount; ++p) {
            const Panel &panel = engine.panels[p];
            const Vector3d &C = panel.position == PanelMeanSurface ? panel.ctrlPoint : panel.collPoint;
            cp << QString("%1 %2 %3 %4 %5\n")
                      .arg(C.x, 0, 'g', 9)
                      .arg(C.y, 0, 'g', 9)
                      .arg(C.z, 0, 'g', 9)
                      .arg(engine.cp[size_t(point) * N + size_t(p)], 0, 'g', 9)
                      .arg(engine.mu[size_t(point) * N + size_t(p)], 0, 'g', 9);
        }
    });
}

// A lattice or panel run set up by its request, by the window's sweep: one line per asked value,
// the --cp table of the last point; store, when given, takes each computed point (its index,
// angle and speed) while the engine holds its results. The exit status.
int runPanelSweep(const Settings &s, const WPolar &polar, const std::vector<double> &values, PanelAnalysis &engine,
                  PanelSweep &sweep, const std::function<void(int, double, double)> &store = {})
{
    const bool bySpeed = Sweeps(polar.polarType, Swept::Speed);
    QElapsedTimer timer;
    timer.start();
    std::vector<Point> points;
    int lastPoint = -1;
    sweep.pointSink = [&](int i, double a, double V) {
        points.push_back(EnginePoint(engine, a, V));
        lastPoint = i;
        if (store) store(i, a, V);
    };
    sweep.pointRefused = [&](int, double a, double V) {
        points.push_back(EnginePoint(engine, a, V));
        points.back().converged = false;
    };
    sweep.InitRun();
    sweep.Analyze();
    const double ms = double(timer.nsecsElapsed()) / 1e6;

    QTextStream out(&standardOutput);
    for (Point &p : points) p.ms = ms / std::max<size_t>(1, points.size());
    const int asked = int(values.size());
    const Tally tally = printRequested(out, s, values, bySpeed, polar.alpha,
                                       polar.polarType == WPolar::FixedLift ? std::nan("") : polar.QInf, points);
    // A sweep that warned has not given every point sound, even when all it printed converged;
    // the count is still of what was asked.
    const int computed = engine.warning && tally.converged >= asked ? asked - 1 : tally.computed;
    const int status = runStatus(std::min(tally.converged, computed), computed, asked);
    if (!s.cpFile.isEmpty() && lastPoint >= 0) writePanelCp(s, engine, lastPoint);
    return status;
}

// Hands the run's points to the polar and the project, then writes the whole project to the
// --save file, or nothing.
void savePoints(const Settings &s, Project &project, const ProjectFile::Header &header, WPolar &polar,
                std::vector<std::unique_ptr<WOpp>> &wopps, std::vector<std::unique_ptr<PlaneOpp>> popps = {})
{
    // Every point the run gave is saved, placed as the project reader places its points.
    PointIntake intake;
    intake.project = &project;
    intake.replacing = PointIntake::Replacing::KeepsOwn;
    for (std::unique_ptr<WOpp> &opp : wopps) intake.Take(polar, std::move(opp));
    for (std::unique_ptr<PlaneOpp> &popp : popps) intake.Take(polar, std::move(popp));
    // The project as it would be written must open again: a file the reader refuses is never written.
    QByteArray bytes;
    {
        QDataStream ar(&bytes, QIODevice::WriteOnly);
        ProjectFile::SetUpStream(ar);
        if (!project.WriteProject(ar, header, true, nullptr, 6) || ar.status() != QDataStream::Ok)
            throw BadInput{QString("--save: the project cannot be written")};
    }
    {
        QDataStream ar(bytes);
        ProjectFile::SetUpStream(ar);
        Project back;
        ProjectFile::Header backHeader;
        QString why;
        if (!back.ReadProject(ar, backHeader, nullptr, why))
            throw BadInput{QString("--save: the project would not open again (%1); nothing was written").arg(why)};
    }
    QString error;
    if (!ProjectFile::WriteFile(s.saveFile, [&](QDataStream &ar) { return ar.writeRawData(bytes.constData(), int(bytes.size())) == bytes.size(); },
                                error))
        throw BadInput{QString("--save: %1").arg(error)};
}

// A vortex-lattice or 3-D panel run of a wing or plane of a project file, by the same sweep as
// the program's window: the object's mesh for the polar, one point per line, and with --save
// the points stored in the project, which is written whole to that file or not at all.
int runPanelObject(Settings &s, Project &project, const ProjectFile::Header &header, Plane *plane, Wing *wing,
                   WPolar *polar, std::unique_ptr<WPolar> ownPolar = {})
{
    if (Sweeps(polar->polarType, Swept::Control)) throw BadInput{QString("--polar: '%1' is a stability polar").arg(Printable(polar->polarName))};
    if (!AnalysisKinds::IsKnownType(polar->polarType))
        throw BadInput{QString("--polar: '%1' has no sweep of its own type").arg(Printable(polar->polarName))};
    const bool bySpeed = Sweeps(polar->polarType, Swept::Speed);
    if (bySpeed ? s.alphas.size() != 1 && !ownPolar : s.speeds.size() != 1)
        throw BadInput{bySpeed ? QString("'%1' sweeps the speed: give --speed V0:V1:DV").arg(Printable(polar->polarName))
                               : QString("'%1' sweeps the angle: give one --speed at most").arg(Printable(polar->polarName))};

    // The run goes on its own copy of the object: the project's wings hold no surfaces.
    BuiltObject built(plane, wing, project.FoilFinder(), s.analysis);
    plane = built.plane();
    wing = built.wingSlots[0];
    Wing *(&wingSlots)[4] = built.wingSlots;
    Body *body = built.body;
    if (!polar->thinSurfaces) checkPanelFoils(wingSlots, 4, project.FoilFinder());
    auto mesh = std::make_unique<PanelMesh>();
    if (!BuildObjectMesh(*mesh, wingSlots, plane, body, polar, s.analysis))
        throw BadInput{QString("the panel mesh of '%1' cannot be built").arg(Printable(s.objectName))};

    RunObject object;
    object.wing = wing;
    object.plane = plane;
    object.body = body;
    std::copy(std::begin(wingSlots), std::end(wingSlots), object.wingSlots);
    object.mesh = mesh.get();
    RunRequest request(*polar, object, RunRange::Of(bySpeed ? s.speeds : s.alphas));
    request.settings = s.analysis;
    request.foilPolars = &project.polars();
    TaskFeedback feedback;
    feedback.logObserver = keepLastLine;
    request.feedback = &feedback;
    auto engine = std::make_unique<PanelAnalysis>();
    PanelSweep sweep(*engine);
    if (const QString refusal = request.SetUp(*engine, sweep); !refusal.isEmpty()) throw BadInput{refusal};
    if (const QString w = PanelSweep::MethodWarning(engine->polar); !w.isEmpty()) WarningSink::warn(QString(), w);

    std::vector<std::unique_ptr<WOpp>> wopps;
    std::vector<std::unique_ptr<PlaneOpp>> popps;
    const auto store = [&](int i, double a, double V) {
        if (s.saveFile.isEmpty()) return;
        const size_t N = size_t(engine->panelCount);
        const double *mu = engine->mu.data() + size_t(i) * N;
        const double *sigma = engine->sigma.data() + size_t(i) * N;
        const double *cp = engine->cp.data() + size_t(i) * N;
        if (plane) {
            auto popp = std::make_unique<PlaneOpp>();
            FillPlaneOpp(*popp, *engine, wingSlots, *polar, a, engine->pointOut, mu, sigma, cp);
            popp->PlaneName = plane->PlaneName;
            popps.push_back(std::move(popp));
        } else {
            auto opp = std::make_unique<WOpp>();
            request.Kind().FillPoint(*opp, {nullptr, engine.get(), 0, wing, polar, V, a, engine->pointOut, mu, sigma, cp});
            wopps.push_back(std::move(opp));
        }
    };
    const int status = runPanelSweep(s, *polar, bySpeed ? s.speeds : s.alphas, *engine, sweep, store);
    if (s.saveFile.isEmpty()) return status;

    if (ownPolar) polar = project.InsertWPolar(ownPolar.release());
    if (!polar) throw BadInput{QString("--save: the polar cannot enter the project")};
    savePoints(s, project, header, *polar, wopps, std::move(popps));
    return status;
}

// The control values of a type 7 run, in sequence when there are more than one.
RunRange controlRange(const Settings &s)
{
    RunRange range = RunRange::Of(s.ctrls);
    range.sequence = s.ctrls.size() > 1;
    return range;
}

// The stability run of type 7 on a lent mesh: one line per control value; store, when given,
// takes each point while the run holds its results.
int runStability(const Settings &s, StabilityRun &run, const std::function<void(const StabilityRun &)> &store = {})
{
    PanelAnalysis &engine = run.engine;
    // The run's log, written whole or not at all.
    QString logText;
    TaskFeedback feedback;
    feedback.logObserver = [&logText](const QString &t) {
        logText += t;
        keepLastLine(t);
    };
    TaskFeedback *const lent = engine.feedback;
    engine.feedback = &feedback;
    const struct Restore
    {
        PanelAnalysis &engine;
        TaskFeedback *feedback;
        ~Restore() { engine.feedback = feedback; }
    } restore{engine, lent};

    struct Row
    {
        double ctrl, alpha, speed, CL, Cm, XNP;
        bool out; // outside the foils' polars: computed, not trusted
        Complex eigen[8];
        std::vector<std::pair<const char *, double>> coefficients;
    };
    std::vector<Row> rows;
    run.onPoint = [&](double ctrl) {
        Row r{ctrl, run.alphaEq, run.u0, engine.CL, engine.Cm, run.XNP, engine.pointOut, {}, {}};
        run.Eigenvalues(r.eigen);
        r.coefficients = {{"CXu", run.Cxu},   {"CZu", run.Czu},   {"Cmu", run.Cmu},   {"CXa", run.Cxa},
                          {"CLa", -run.CLa},   {"Cma", run.Cma},   {"CXq", run.CXq},   {"CLq", -run.CLq},
                          {"Cmq", run.Cmq},   {"CYb", run.CYb},   {"CYp", run.CYp},   {"CYr", run.CYr},
                          {"Clb", run.Clb},   {"Clp", run.Clp},   {"Clr", run.Clr},   {"Cnb", run.Cnb},
                          {"Cnp", run.Cnp},   {"Cnr", run.Cnr},   {"CXde", run.CXde}, {"CYde", run.CYde},
                          {"CZde", run.CZde}, {"CLde", run.CLde}, {"CMde", run.CMde}, {"CNde", run.CNde}};
        rows.push_back(r);
        if (store) store(run);
    };
    run.StabilityLoop();
    if (!s.logFile.isEmpty()) {
        writeOutput("--log", s.logFile, [&](QTextStream &log) { log << logText; });
    }

    QTextStream out(&standardOutput);
    if (!s.json) out << "ctrl alpha speed CL Cm XNP eigenvalues(re,im x 8) converged\n";
    int convergedCount = 0, computed = 0;
    for (const double c : s.ctrls) {
        const auto it = std::find_if(rows.begin(), rows.end(), [c](const Row &r) {
            return std::fabs(r.ctrl - c) < 1e-9 * std::max(1.0, std::fabs(c));
        });
        const bool ok = it != rows.end();
        const double nan = std::nan("");
        const Row r = ok ? *it : Row{c, nan, nan, nan, nan, nan, true, {}, {}};
        const bool converged = ok && !r.out;
        convergedCount += converged ? 1 : 0;
        computed += ok ? 1 : 0;
        if (s.json) {
            QString eig, der;
            for (int k = 0; k < 8; ++k)
                eig += QString("%1[%2,%3]").arg(k ? "," : "", json(ok ? r.eigen[k].real() : nan), json(ok ? r.eigen[k].imag() : nan));
            for (size_t k = 0; k < r.coefficients.size(); ++k)
                der += QString("%1\"%2\":%3").arg(k ? "," : "", r.coefficients[k].first, json(r.coefficients[k].second));
            out << QString("{\"ctrl\":%1,\"alpha\":%2,\"speed\":%3,\"CL\":%4,\"Cm\":%5,\"XNP\":%6,")
                       .arg(json(r.ctrl), json(r.alpha), json(r.speed), json(r.CL), json(r.Cm), json(r.XNP))
                << "\"eigenvalues\":[" << eig << "],\"derivatives\":{" << der << "},\"converged\":"
                << (converged ? "true" : "false") << "}\n";
        } else {
            out << QString("%1 %2 %3 %4 %5 %6")
                       .arg(r.ctrl, 0, 'f', 3)
                       .arg(r.alpha, 0, 'f', 5)
                       .arg(r.speed, 0, 'f', 5)
                       .arg(r.CL, 0, 'f', 6)
                       .arg(r.Cm, 0, 'f', 6)
                       .arg(r.XNP, 0, 'f', 5);
            for (int k = 0; k < 8; ++k)
                out << QString(" %1,%2").arg(ok ? r.eigen[k].real() : nan, 0, 'g', 8).arg(ok ? r.eigen[k].imag() : nan, 0, 'g', 8);
            out << (converged ? " yes\n" : " no\n");
        }
    }
    sent(out);
    return runStatus(convergedCount, computed, int(s.ctrls.size()));
}

// A stability polar of a project's plane or wing on the panel engine, with the polar's own
// method, gains, mass and inertia (the object's when the polar uses them); --mass, --cog,
// --inertia and --bank override them.
int runProjectStability(Settings &s, Project &project, const ProjectFile::Header &header, Plane *plane, Wing *wing,
                        WPolar &polar)
{
    if (!Sweeps(polar.polarType, Swept::Control)) throw BadInput{QString("--polar: '%1' is not a stability polar").arg(Printable(polar.polarName))};
    polar.analysisMethod = WPolar::Panels;
    // The object's surfaces and mesh as the program's window builds them for this polar, on
    // the run's own copy of the object.
    BuiltObject built(plane, wing, project.FoilFinder(), s.analysis);
    Wing *(&slots4)[4] = built.wingSlots;
    Body *body = built.body;
    if (!polar.thinSurfaces) checkPanelFoils(slots4, 4, project.FoilFinder());
    if (polar.usePlaneInertia) {
        // Copied as the window copies them: the polar's stored points stay with it.
        if (plane) {
            plane->ComputeInertia(project.FoilFinder(), s.analysis.MinPanelSize);
            polar.mass = plane->TotalMass();
            polar.CoG = plane->CoG;
            polar.Ixx = plane->CoGIxx, polar.Iyy = plane->CoGIyy, polar.Izz = plane->CoGIzz, polar.Ixz = plane->CoGIxz;
        } else {
            wing->ComputeInertia(project.FoilFinder(), s.analysis.MinPanelSize);
            polar.mass = wing->TotalMass();
            polar.CoG = wing->CoG;
            polar.Ixx = wing->CoGIxx, polar.Iyy = wing->CoGIyy, polar.Izz = wing->CoGIzz, polar.Ixz = wing->CoGIxz;
        }
    }
    if (s.massGiven) polar.mass = s.mass;
    if (s.cogGiven) polar.CoG = s.cog;
    if (s.inertiaGiven) polar.Ixx = s.Ixx, polar.Iyy = s.Iyy, polar.Izz = s.Izz, polar.Ixz = s.Ixz;
    if (s.has("--bank")) polar.bankAngle = s.bank;
    // From here the run reads and writes the copy.
    plane = built.plane();
    wing = slots4[0];

    auto mesh = std::make_unique<PanelMesh>();
    if (!BuildObjectMesh(*mesh, slots4, plane, body, &polar, s.analysis))
        throw BadInput{QString("the panel mesh cannot be built")};

    RunObject object;
    object.wing = slots4[0];
    object.plane = plane;
    object.body = body;
    std::copy(std::begin(slots4), std::end(slots4), object.wingSlots);
    object.mesh = mesh.get();
    RunRequest request(polar, object, controlRange(s));
    request.settings = s.analysis;
    request.foilPolars = &project.polars();
    auto engine = std::make_unique<PanelAnalysis>();
    PanelSweep sweep(*engine);
    StabilityRun run(*engine);
    if (const QString refusal = request.SetUp(*engine, sweep, &run); !refusal.isEmpty()) throw BadInput{refusal};

    std::vector<std::unique_ptr<WOpp>> wopps;
    std::vector<std::unique_ptr<PlaneOpp>> popps;
    std::function<void(const StabilityRun &)> store;
    if (!s.saveFile.isEmpty()) {
        store = [&](const StabilityRun &run) {
            const PanelAnalysis &e = *engine;
            const double *mu = e.mu.data(), *sigma = e.sigma.data(), *cp = e.cp.data();
            if (plane) {
                auto popp = std::make_unique<PlaneOpp>();
                FillPlaneOpp(*popp, e, slots4, polar, run.alphaEq, e.pointOut, mu, sigma, cp);
                run.FillStabilityResults(*popp);
                popp->PlaneName = plane->PlaneName;
                popps.push_back(std::move(popp));
            } else {
                auto opp = std::make_unique<WOpp>();
                request.Kind().FillPoint(*opp, {nullptr, &e, 0, wing, &polar, e.qInf, run.alphaEq, e.pointOut, mu, sigma, cp});
                run.FillStabilityResults(*opp);
                wopps.push_back(std::move(opp));
            }
        };
    }
    const int status = runStability(s, run, store);
    if (s.saveFile.isEmpty()) return status;

    for (std::unique_ptr<WOpp> &opp : wopps) opp->WingName = wing->name;
    savePoints(s, project, header, polar, wopps, std::move(popps));
    return status;
}

// A stored polar holds its own definition: the options that would set it again are refused,
// not dropped. Type 4 sweeps the given speeds at the polar's angle, the others the given angles
// at its speed.
void checkStoredPolar(const Settings &s, const WPolar &polar)
{
    if (Sweeps(polar.polarType, Swept::Control)) return; // refused as such by the run
    const RunKindDescriptor &kind = RunKinds::Of(polar);
    const QString method = QLatin1String(kind.word);
    const WPolarType type = polar.polarType;
    const QString name = Printable(polar.polarName);
    if (s.has("--method") && s.method != method)
        throw BadInput{QString("--method: the polar '%1' runs by %2").arg(name, method)};
    if (s.has("--type") && s.type != type)
        throw BadInput{QString("--type: the polar '%1' is of type %2").arg(name).arg(RecordCodes::PolarTypeCode(type))};
    for (const char *option : {"--density", "--viscosity", "--mass", "--cog", "--beta", "--ground", "--viscous"})
        if (s.has(option)) throw BadInput{QString("%1: the polar '%2' holds its own").arg(option, name)};
    if (Sweeps(type, Swept::Speed) && s.has("--alpha")) throw BadInput{QString("--alpha: the polar '%1' holds its own angle").arg(name)};
    if (!Sweeps(type, Swept::Speed) && s.has("--speed"))
        throw BadInput{QString("--speed: the polar '%1' holds its own speed (type %2)").arg(name).arg(RecordCodes::PolarTypeCode(type))};
    if (kind.engine != RunEngine::LiftingLine && s.has("--stations"))
        throw BadInput{QString("--stations: the lifting line's station count; the polar '%1' runs by %2").arg(name, method)};
}

// The lifting line over a project's wing, by a stored polar (whose sweep the arguments must
// fit) or a polar of the arguments (ownPolar); a plane is refused, named by what asked for it.
int runProjectLiftingLine(Settings &s, Project &project, const ProjectFile::Header &header, Plane *plane, Wing *wing,
                          WPolar *polar, std::unique_ptr<WPolar> ownPolar, const QString &asked)
{
    // On a plane the lifting line would run the main wing and report it as the plane, and store
    // points of a wing that the project does not hold.
    if (plane)
        throw BadInput{QString("%1: '%2' is a plane, which the lifting line does not run: give --method %3")
                           .arg(asked, Printable(s.objectName),
                                RunKinds::WordList([](const RunKindDescriptor &k) { return k.runsPlanes; }))};
    if (!ownPolar) {
        if (Sweeps(polar->polarType, Swept::Control))
            throw BadInput{QString("--polar: '%1' is a stability polar").arg(Printable(s.polarName))};
        s.type = polar->polarType;
        if (Sweeps(s.type, Swept::Speed) ? s.alphas.size() != 1 : s.speeds.size() != 1)
            throw BadInput{Sweeps(s.type, Swept::Speed) ? QString("--polar '%1' sweeps the speed: give --speed V0:V1:DV").arg(Printable(s.polarName))
                                       : QString("--polar '%1' sweeps the angle: give one --speed at most").arg(Printable(s.polarName))};
        if (Sweeps(s.type, Swept::Speed)) s.alphas = {polar->alpha};
    }

    std::vector<std::unique_ptr<WOpp>> points;
    const int status = runLiftingLine(s, *wing, *polar, project.polars(), project.FoilFinder(), [&](const WOpp &opp) {
        auto copy = std::make_unique<WOpp>();
        *copy = opp;
        points.push_back(std::move(copy));
    });
    if (s.saveFile.isEmpty()) return status;

    if (ownPolar) polar = project.InsertWPolar(ownPolar.release());
    if (!polar) throw BadInput{QString("--save: the polar cannot enter the project")};
    savePoints(s, project, header, *polar, points);
    return status;
}

// A polar's run on a wing or plane of a project, on the engine its kind goes to; a stability
// polar trims on the panel engine whatever its method.
int runProjectPolar(Settings &s, Project &project, const ProjectFile::Header &header, Plane *plane, Wing *wing,
                    const RunKindDescriptor &kind, WPolar *polar, std::unique_ptr<WPolar> ownPolar, const QString &asked)
{
    if (Sweeps(s.type, Swept::Control)) return runProjectStability(s, project, header, plane, wing, *polar);
    if (kind.engine == RunEngine::Panels)
        return runPanelObject(s, project, header, plane, wing, polar, std::move(ownPolar));
    return runProjectLiftingLine(s, project, header, plane, wing, polar, std::move(ownPolar), asked);
}

// A wing or plane of a project file: with --polar the stored polar's settings, else a polar of
// the arguments for the --method's kind; with --save the polar and its points go back into the
// project, which is written whole to that file or not at all.
int runProjectObject(Settings &s)
{
    QFile file(s.wpaFile);
    if (!file.open(QIODevice::ReadOnly)) throw BadInput{QString("--wpa: %1: %2").arg(s.wpaFile, file.errorString())};
    Project project;
    ProjectFile::Header header;
    {
        QDataStream ar(&file);
        ProjectFile::SetUpStream(ar);
        QString error;
        if (!project.ReadProject(ar, header, nullptr, error))
            throw BadInput{QString("--wpa: %1: %2").arg(s.wpaFile, error.isEmpty() ? QString("not a project file") : error)};
    }
    file.close();

    Wing *wing = nullptr;
    Plane *plane = project.FindPlane(s.objectName);
    if (plane) wing = &plane->MainWing;
    if (!wing) wing = project.FindWing(s.objectName);
    if (!wing) throw BadInput{QString("--object: no wing or plane '%1' in %2").arg(Printable(s.objectName), s.wpaFile)};

    // A stability run needs its polar; the others take a stored one or make one.
    if (Sweeps(s.type, Swept::Control) || !s.polarName.isEmpty()) {
        WPolar *polar = nullptr;
        for (WPolar *p : project.wpolars())
            if (p->ufoName == s.objectName && p->polarName == s.polarName) polar = p;
        if (!polar) throw BadInput{QString("--polar: '%1' has no polar '%2'").arg(Printable(s.objectName), Printable(s.polarName))};
        if (!Sweeps(s.type, Swept::Control)) checkStoredPolar(s, *polar);
        return runProjectPolar(s, project, header, plane, wing, RunKinds::Of(*polar), polar, nullptr,
                               QString("--polar '%1'").arg(Printable(s.polarName)));
    }

    const RunKindDescriptor &kind = *RunKinds::ByWord(s.method);
    auto polar = std::make_unique<WPolar>();
    polar->ufoName = s.objectName;
    polar->polarType = s.type;
    polar->QInf = s.speeds.front();
    polar->density = s.density;
    polar->viscosity = s.viscosity;
    polar->mass = s.mass;
    polar->CoG = s.cog;
    polar->refArea = wing->planformArea;
    polar->refSpan = wing->planformSpan;
    polar->refChord = wing->MAC;
    kind.SelectIn(*polar);
    polar->viscous = s.viscous || kind.alwaysViscous;
    if (kind.engine == RunEngine::Panels) {
        polar->alpha = s.alphas.front();
        polar->beta = s.beta;
        polar->groundEffect = s.ground;
        polar->groundHeight = s.groundHeight;
        polar->polarName = QString("plumo-wing-%1").arg(QLatin1String(kind.word));
    } else {
        // The lifting line's polars keep the default angle unless they hold one.
        if (AnalysisKinds::HoldsAngle(s.type)) polar->alpha = s.alphas.front();
        polar->polarName = PolarDefinition::ArgumentsPolarName(*polar);
    }
    WPolar *run = polar.get();
    return runProjectPolar(s, project, header, plane, wing, kind, run, std::move(polar),
                           s.methodGiven ? QString("--method %1").arg(QLatin1String(kind.word))
                                         : QString("--wpa (the lifting line by default)"));
}

// The run the command line asks for: its exit status, the reason for a failure in runFailure.
int run(int argc, char **argv)
{
    try {
        Settings s = parse(argc, argv);
        if (s.stations) s.analysis.NStation = LLTAnalysis::ClampStationCount(s.stations);
        if (!s.wpaFile.isEmpty()) return runProjectObject(s);

        // Foils by name, kept for the life of the run.
        std::map<QString, std::unique_ptr<Foil>> foils;
        for (const SectionArg &sec : s.sections) {
            if (sec.foil.isEmpty() || foils.count(sec.foil)) continue;
            foils[sec.foil] = sec.foil.endsWith(".dat", Qt::CaseInsensitive) ? readDat(sec.foil) : nacaFoil(sec.foil);
        }
        const FoilLookup findFoil = [&foils](const QString &name) -> const Foil * {
            const auto it = foils.find(name);
            return it == foils.end() ? nullptr : it->second.get();
        };
        const RunKindDescriptor &kind = *RunKinds::ByWord(s.method);
        const bool panelMethod = kind.twoSkins;
        if (panelMethod)
            for (const SectionArg &sec : s.sections)
                if (sec.foil.isEmpty()) throw BadInput{QString("--method panel: every --section needs a FOIL")};

        auto wing = std::make_unique<Wing>();
        wing->name = "Wing";
        while (wing->SectionCount() > 0) wing->RemoveSection(wing->SectionCount() - 1);
        for (const SectionArg &sec : s.sections)
            wing->AppendSectionValues(sec.chord, sec.twist, sec.y, sec.dihedral, sec.offset, s.nx, s.ny, s.xdist,
                                      s.ydist, sec.foil, sec.foil);
        wing->ComputeGeometry();
        if (panelMethod) {
            const Wing *one[1] = {wing.get()};
            checkPanelFoils(one, 1, findFoil);
        }
        wing->CreateSurfaces(Vector3d(), 0.0, 0.0, findFoil, s.analysis.MinPanelSize);
        for (int k = 0; k < wing->surfaceCount; ++k) wing->surfaces[k].ComputeSidePoints(nullptr, 0.0, 0.0);

        WPolar polar;
        RunKinds::ByWord(s.method)->SelectIn(polar);
        polar.dirichlet = true;
        polar.polarType = s.type;
        polar.QInf = s.speeds.front();
        polar.density = s.density;
        polar.Ixx = s.Ixx, polar.Iyy = s.Iyy, polar.Izz = s.Izz, polar.Ixz = s.Ixz;
        polar.bankAngle = s.bank;
        polar.viscosity = s.viscosity;
        polar.mass = s.mass;
        polar.CoG = s.cog;
        polar.beta = s.beta;
        polar.groundEffect = s.ground;
        polar.groundHeight = s.groundHeight;
        polar.viscous = s.viscous;
        polar.refArea = wing->planformArea;
        polar.refSpan = wing->planformSpan;

        if (kind.engine == RunEngine::LiftingLine) {
            polar.polarName = "plumo-wing";
            QList<Polar *> foilPolars;
            std::vector<std::unique_ptr<Polar>> ownedPolars;
            makeSectionPolars(s, *wing, std::sin(LLTAnalysis::PI / s.analysis.NStation) * 0.5 + 0.5, foils, foilPolars,
                              ownedPolars);
            return runLiftingLine(s, *wing, polar, foilPolars, findFoil, {});
        }

        Wing *meshSlots[4] = {wing.get(), nullptr, nullptr, nullptr};
        auto mesh = std::make_unique<PanelMesh>();
        if (!BuildObjectMesh(*mesh, meshSlots, nullptr, nullptr, &polar, s.analysis))
            throw BadInput{QString("the panel mesh cannot be built")};

        // Foil polars for the viscous drag, over the Reynolds numbers the strips will meet.
        QList<Polar *> foilPolars;
        std::vector<std::unique_ptr<Polar>> ownedPolars;
        if (s.viscous) makeSectionPolars(s, *wing, 1.0, foils, foilPolars, ownedPolars);

        RunObject object;
        object.wing = wing.get();
        object.wingSlots[0] = wing.get();
        object.mesh = mesh.get();
        const bool stability = Sweeps(s.type, Swept::Control);
        if (Sweeps(s.type, Swept::Speed)) polar.alpha = s.alphas.front();
        RunRequest request(polar, object,
                           stability ? controlRange(s)
                                     : RunRange::Of(Sweeps(s.type, Swept::Speed) ? s.speeds : s.alphas));
        request.settings = s.analysis;
        request.foilPolars = &foilPolars;
        TaskFeedback feedback;
        feedback.logObserver = keepLastLine;
        if (!stability) request.feedback = &feedback;
        auto engine = std::make_unique<PanelAnalysis>();
        PanelSweep sweep(*engine);
        StabilityRun run(*engine);
        if (const QString refusal = request.SetUp(*engine, sweep, &run); !refusal.isEmpty()) throw BadInput{refusal};
        if (const QString w = PanelSweep::MethodWarning(engine->polar); !w.isEmpty()) WarningSink::warn(QString(), w);
        if (stability) return runStability(s, run);
        return runPanelSweep(s, polar, Sweeps(s.type, Swept::Speed) ? s.speeds : s.alphas, *engine, sweep);
    } catch (const HelpAsked &) {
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
    WarningSink::Collector warnings;
    const int status = run(argc, argv);
    return warnings.finish("plumo-wing", status, runFailure);
}
