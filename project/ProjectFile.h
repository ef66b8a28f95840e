#pragma once
// Project files (.wpa), polar files (.plr) and foil coordinate files (.dat), read and written
// over plain object lists so that they work without a main window. Readers fill a fresh
// ProjectContent of their own; the caller decides what enters the project (MergeFoilBlock).
//
// Streams are QDataStream version 11, little-endian (SetUpStream). Every reader checks the
// stream after each record: a file cut short, a damaged record or an unknown version gives
// false and a message, never a partial result reported as success.

#include "plane/AnalysisKinds.h"
#include "plane/FoilLookup.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>

class Foil;
class Polar;
class OpPoint;
class QDataStream;
class QTextStream;
class SplineFoil;
class Wing;
class WPolar;
class WOpp;
class Body;
class Plane;
class PlaneOpp;

namespace ProjectFile {

// Project format versions, and what each one brought.
constexpr int ProjectFormat = 100014;           // written by this program
constexpr int ProjectFormatCogXYZ = 100013;     // the centre of gravity in three components
constexpr int ProjectFormatSideslip = 100012;   // the sideslip angle
constexpr int ProjectFormatBodies = 100011;     // the body section
constexpr int ProjectFormatCogInMetres = 100010; // before it the centre of gravity is in mm
constexpr int ProjectFormatOppRecords = 100009; // operating points in their current record
constexpr int ProjectFormatFlags = 100008;      // the tilted-geometry and wake roll-up flags
constexpr int OldestProjectFormat = 100006;     // with a second wing-polar section
// Foil block versions.
constexpr int FoilBlockVersion = 100003;        // written by this program
constexpr int OldestFoilBlockVersion = 100000;  // its polars carry no transition settings
// Project and polar formats are numbered from 100000; a leading number outside 100000 .. 199999 is
// no format of this program's, whatever a random file happens to hold.
constexpr int FirstFormatFamily = 100000;
constexpr int NextFormatFamily = 200000;
inline bool PlausibleFormat(int v) { return v >= FirstFormatFamily && v < NextFormatFamily; }

void SetUpStream(QDataStream &ar);

// Writes a file of records through write, on a stream set up as above, replacing path only once
// the whole file is written (FileWriter). False with "<path>: <reason>" in error when write
// returns false, the stream fails or the file cannot be completed; the old file is then whole.
// notOpened, when given, tells whether the file could not even be opened.
bool WriteFile(const QString &path, const std::function<bool(QDataStream &ar)> &write, QString &error,
               bool *notOpened = nullptr);

// The default wing-polar definition and module settings that a project header carries; kept
// as read so that a project saves back as it was loaded.
struct Header
{
    // length, area, mass, speed, force, moment (the file's order)
    int lengthUnit = 0, areaUnit = 1, massUnit = 1, speedUnit = 0, forceUnit = 0, momentUnit = 0;
    WPolarType polarType = WPolarType::FixedSpeed;
    double mass = 0.0, velocity = 10.0, cogX = 0.0, cogY = 0.0, cogZ = 0.0;
    double density = 1.225, viscosity = 1.5e-5, alpha = 0.0, beta = 0.0;
    AnalysisMethod method = AnalysisMethod::VLM;
    bool vlm1 = true;
    bool tilted = false;
    bool wakeRollUp = false;
};

// The wing side of a project in list order: wings, wing polars and points, bodies, planes and
// their points. Owned by the Content that holds it; a writer only reads it.
struct PlaneSide
{
    QList<Wing *> wings;
    QList<WPolar *> wpolars;
    QList<WOpp *> wopps;
    QList<Body *> bodies;
    QList<Plane *> planes;
    QList<PlaneOpp *> popps;

    void deleteAll();
    Wing *findWing(const QString &name) const;
    Body *findBody(const QString &name) const;
};

// The foil lists and the wing side, owned by this object unless released.
struct Content
{
    Content() = default;
    Content(const Content &) = delete;
    Content &operator=(const Content &) = delete;
    ~Content();
    void clear();

    Header header;
    QList<Foil *> foils;
    QList<Polar *> polars;
    QList<OpPoint *> opps;
    PlaneSide planeSide;
    int foilBlockVersion = FoilBlockVersion;
    bool headerRead = false; // the units and the header block were read whole
    // Where the points read will stand in the project they enter: the default colours of
    // points whose records carry none follow that position.
    int oppColorBase = 0;
};

// The plain store rules (shared with the main window): foils in character-code order, a
// same-named foil replaced with its polars and points; polars in foil, type and Reynolds order
// with " (n)" for a clashing name.
void InsertFoil(QList<Foil *> &foils, QList<Polar *> &polars, QList<OpPoint *> &opps, Foil *foil);
void InsertPolar(QList<Polar *> &polars, Polar *polar);

// Writing. archiveFormat 6 (current records) or 5 (older records); the header stays the same.
// storeWOpps governs the wing and the plane operating point sections.
void WriteProject(QDataStream &ar, const Header &header, const QList<Foil *> &foils,
                  const QList<Polar *> &polars, const QList<OpPoint *> &opps, bool storeOpps,
                  SplineFoil *spline, int archiveFormat, const PlaneSide *planeSide = nullptr,
                  bool storeWOpps = true);
// One plane, or without one one wing, as a project of its own: its wing polars, the foils its
// wings use with their polars, the plane's body; no operating point. Records in format 6.
void WriteUFOProject(QDataStream &ar, const Header &header, const Plane *plane, const Wing *wing,
                     const QList<WPolar *> &wpolars, const QList<Foil *> &foils, const QList<Polar *> &polars,
                     SplineFoil *spline);
// The foil block: the project form when foil is null, else the one-foil form (a polar file).
void WriteFoilData(QDataStream &ar, const Foil *foil, const QList<Foil *> &foils, const QList<Polar *> &polars,
                   const QList<OpPoint *> &opps, bool storeOpps, int archiveFormat);

// Reading. On failure out holds what was read before it and error says why. A wing point whose
// wing is not in the file fails the read; a stability polar of record version 1020 is dropped. A header field
// the file's version lacks, and an unknown polar type or method code, keep out.header's value.
bool ReadProject(QDataStream &ar, Content &out, SplineFoil *spline, QString &error);
bool ReadPolarFile(QDataStream &ar, Content &out, QString &error);
// One foil from a coordinate file (Selig order: trailing edge, upper side, leading edge,
// lower side; the opposite sense is turned round). Null with a message for other layouts,
// for more than 302 points and for a file without points.
Foil *ReadFoilFile(QTextStream &in, QString &error);

// Enters what a reader produced into a project: foils through addFoil, polars replacing a
// same foil and name, points matched to their foil by name (dropped without one) and replacing
// a point of the same foil, polar and angle. Takes everything out of 'from'.
struct Target
{
    QList<Foil *> *foils = nullptr;
    QList<Polar *> *polars = nullptr;
    QList<OpPoint *> *opps = nullptr;
    // Stores a foil; returns the stored one (its name may have changed) or null when refused.
    std::function<Foil *(Foil *)> addFoil;
    std::function<Polar *(Polar *)> addPolar;
};
void MergeFoilBlock(Content &from, Target &into);

} // namespace ProjectFile
