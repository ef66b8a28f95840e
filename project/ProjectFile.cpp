/*
 * Reads and writes the binary project and polar streams, reads foil coordinate text, and merges
 * what was read into a project's lists. The writers send a header and then sections, each a count
 * followed by its records; ReadProject takes the sections in the same order, so a change to one
 * side needs the same change to the other. Objects read go into a Content, which owns them until
 * MergeFoilBlock or the caller takes them out. Stream errors stay set once raised, so several
 * values may be read before truncated() is asked. The readers do not call SetUpStream themselves:
 * the stream must have been through it first.
 */
#include "project/ProjectFile.h"

#include "core/FileWriter.h"
#include "core/PrintableText.h"
#include "core/Streams.h"
#include "foil/Foil.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "foil/SplineFoil.h"
#include "plane/Body.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/RecordCodes.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QTextStream>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace ProjectFile {

namespace {

// Messages are looked up in the "MainFrame" translation context; under another context the
// existing translations would not be found and the source text would show.
QString tr(const char *text) { return QCoreApplication::translate("MainFrame", text); }

// The colours given to operating points whose records carry none, by their position.
QColor oppColor(int index)
{
    static const int colors[24][3] = {
        {255, 0, 0},     {0, 255, 0},     {0, 0, 255},     {255, 255, 0},   {255, 0, 255},   {0, 255, 255},
        {200, 60, 60},   {0, 160, 0},     {100, 100, 240}, {170, 170, 0},   {130, 0, 130},   {0, 130, 130},
        {255, 128, 128}, {0, 255, 128},   {64, 200, 255},  {170, 170, 100}, {190, 100, 190}, {100, 170, 170},
        {228, 150, 70},  {170, 255, 170}, {120, 120, 255}, {228, 228, 128}, {255, 170, 255}, {170, 255, 255}};
    // The table repeats after 24 entries, so index 24 gets the colour of index 0. The index must
    // not be negative, since % keeps the sign and would point before the table.
    const int *c = colors[index % 24];
    return QColor(c[0], c[1], c[2]);
}

int readInt(QDataStream &ar)
{
    // A read past the end leaves 0 here, which looks like a valid empty count or code; callers
    // must check the stream before they rely on it.
    qint32 v = 0;
    ar >> v;
    return v;
}

double readFloat(QDataStream &ar)
{
    // Reals are stored as 4-byte floats, so a double comes back with about seven significant
    // digits: 0.1 returns as 0.100000001.
    float f = 0.0f;
    ar >> f;
    return double(f);
}

// True when the stream failed: it ended early, or a record found a value that is not finite or a
// coordinate beyond the limit (the records' readers mark the stream corrupt then).
bool truncated(QDataStream &ar, QString &error)
{
    // On a good stream error stays untouched. The record readers use this: they call truncated()
    // first and give their own message only when it returns false.
    if (ar.status() == QDataStream::Ok) return false;
    // QDataStream keeps its first error, so a record marked corrupt is still reported as such even
    // if later reads run past the end.
    if (ar.status() == QDataStream::ReadCorruptData)
        error = tr("The file is damaged: a record holds a number that is not finite or out of range.");
    else
        error = tr("The file ends before its last record: it is cut short or damaged.");
    return true;
}

// Reads the count that opens a section; 0 is a valid, empty section. The stream is checked before
// the sign because a failed read gives 0 and would pass for an empty section.
bool readCount(QDataStream &ar, int &count, QString &error)
{
    count = readInt(ar);
    if (truncated(ar, error)) return false;
    if (count < 0) {
        error = tr("The file is damaged: a section has a negative count.");
        return false;
    }
    return true;
}

} // namespace

void SetUpStream(QDataStream &ar)
{
    // The version fixes the record layout: from Qt_4_6 on a float is streamed in the stream's own
    // precision, 8 bytes by default, and the 4-byte reals of these files would no longer line up.
    // The byte order needs setting too, as QDataStream starts out big-endian.
    ar.setVersion(QDataStream::Qt_4_5);
    ar.setByteOrder(QDataStream::LittleEndian);
}

bool WriteFile(const QString &path, const std::function<bool(QDataStream &ar)> &write, QString &error, bool *notOpened)
{
    // FileWriter opens the device and calls this function to fill it, so the stream lives just as
    // long as the filling and write never sees the path.
    return FileWriter::Write(path, [&write](QIODevice &device, QString &fillError) {
        QDataStream ar(&device);
        SetUpStream(ar);
        if (!write(ar)) {
            fillError = QCoreApplication::translate("ProjectFile", "the records could not be written");
            return false;
        }
        // The writers below ignore what Serialize returns, so the stream status is what reveals a
        // write that failed part way.
        return ar.status() == QDataStream::Ok;
    }, error, FileWriter::Binary, notOpened);
}

// Each list is emptied right after its objects are deleted, so a second call, as when clear() runs
// before the destructor, finds nothing to delete twice.
void PlaneSide::deleteAll()
{
    // Points before their polars and objects, planes before the bodies they point to.
    qDeleteAll(popps);
    popps.clear();
    qDeleteAll(wopps);
    wopps.clear();
    qDeleteAll(wpolars);
    wpolars.clear();
    qDeleteAll(planes);
    planes.clear();
    qDeleteAll(bodies);
    bodies.clear();
    qDeleteAll(wings);
    wings.clear();
}

// The match is exact, case included, and the first wing in list order wins. Null means that no
// wing has the name, which ReadProject turns into a failed read.
Wing *PlaneSide::findWing(const QString &name) const
{
    for (Wing *w : wings)
        if (w->name == name) return w;
    return nullptr;
}

// ReadProject hands this to the plane records as their body lookup. The body returned still
// belongs to this object, and deleteAll deletes it.
Body *PlaneSide::findBody(const QString &name) const
{
    for (Body *b : bodies)
        if (b->name == name) return b;
    return nullptr;
}

Content::~Content() { clear(); }

// Empties the lists but leaves header, headerRead, foilBlockVersion and oppColorBase as they are,
// so a Content filled a second time starts from the earlier header values.
void Content::clear()
{
    planeSide.deleteAll();
    qDeleteAll(opps);
    opps.clear();
    qDeleteAll(polars);
    polars.clear();
    qDeleteAll(foils);
    foils.clear();
}

// Takes ownership of foil. It must not be in the list already: its own entry would match by name
// and be deleted before the insertion.
void InsertFoil(QList<Foil *> &foils, QList<Polar *> &polars, QList<OpPoint *> &opps, Foil *foil)
{
    // The loops run backwards because takeAt shifts the later entries down; going forward would
    // skip the entry after each one removed.
    for (int i = foils.size() - 1; i >= 0; --i) {
        if (foils[i]->name != foil->name) continue;
        for (int j = opps.size() - 1; j >= 0; --j)
            if (opps[j]->foilName == foil->name) delete opps.takeAt(j);
        for (int j = polars.size() - 1; j >= 0; --j)
            if (polars[j]->foilName == foil->name) delete polars.takeAt(j);
        delete foils.takeAt(i);
    }
    // Finds the first name greater than the new one. Names compare by character code, so capitals
    // come before small letters: "a1" goes after "Z1".
    int i = 0;
    while (i < foils.size() && !(foils[i]->name > foil->name)) ++i;
    foils.insert(i, foil);
}

// Takes ownership of polar and stores it under a name unique within its foil. A clash renames the
// new polar and leaves the stored one alone, so a caller that wants to replace must remove the old
// polar first, as readFoilBlock does.
void InsertPolar(QList<Polar *> &polars, Polar *polar)
{
    auto nameUsed = [&polars, polar](const QString &name) {
        for (const Polar *p : polars)
            if (p->foilName == polar->foilName && p->polarName == name) return true;
        return false;
    };
    if (nameUsed(polar->polarName)) {
        // Candidates are built from the original name, so suffixes do not pile up: with "T1" and
        // "T1 (2)" taken, the result is "T1 (3)".
        const QString base = polar->polarName;
        QString candidate;
        // The suffix must leave the name storable, so a long base gives way.
        for (int n = 2;; ++n) {
            // The whole name stays within 127 characters: " (2)" takes 4 and leaves 123 for the
            // base, " (10)" takes 5 and leaves 122.
            const QString suffix = QStringLiteral(" (%1)").arg(n);
            candidate = base.left(127 - suffix.size()) + suffix;
            if (!nameUsed(candidate)) break;
        }
        polar->polarName = candidate;
    }

    // Walks to the first entry that must come after the new polar; if there is none, i ends at the
    // list size and the polar is appended.
    int i = 0;
    for (; i < polars.size(); ++i) {
        const Polar *e = polars[i];
        if (polar->foilName.compare(e->foilName, Qt::CaseInsensitive) < 0) break;
        // Foils are ordered without regard to case, but only an exact name counts as the same
        // foil; entries of a foil that differs in case alone are passed over.
        if (polar->foilName != e->foilName) continue;
        if (polar->polarType < e->polarType) break;
        if (polar->polarType != e->polarType) continue;
        // Fixed-angle polars sort by their angle, the others by Reynolds number. The comparison is
        // strict, so equals keep their order of arrival: 200000 put into 100000, 200000, 300000
        // lands at index 2, after its equal.
        if (polar->polarType == Polar::FixedAngle ? e->alphaSpec > polar->alphaSpec : e->reynolds > polar->reynolds)
            break;
    }
    polars.insert(i, polar);
}

void WriteFoilData(QDataStream &ar, const Foil *foil, const QList<Foil *> &foils, const QList<Polar *> &polars,
                   const QList<OpPoint *> &opps, bool storeOpps, int archiveFormat)
{
    ar << qint32(FoilBlockVersion);
    if (foil) {
        // The one-foil form ends after the polars, with no count of operating points.
        // ReadPolarFile relies on this and stops reading there.
        ar << qint32(1);
        // Serialize both loads and stores, the flag telling which, and so is not const; with true
        // it stores, hence the cast.
        const_cast<Foil *>(foil)->Serialize(ar, true, archiveFormat);
        QList<Polar *> own;
        for (Polar *p : polars)
            if (p->foilName == foil->name) own << p;
        ar << qint32(own.size());
        for (Polar *p : own) p->Serialize(ar, true, archiveFormat);
        return;
    }
    ar << qint32(foils.size());
    for (Foil *f : foils) f->Serialize(ar, true, archiveFormat);
    ar << qint32(polars.size());
    for (Polar *p : polars) p->Serialize(ar, true, archiveFormat);
    if (storeOpps) {
        ar << qint32(opps.size());
        // Points are written in format 100002 whatever archiveFormat says, because ReadProject
        // picks the point format from the project version, which writeHeader sets to
        // ProjectFormat.
        for (OpPoint *o : opps) o->Serialize(ar, true, 100002);
    } else {
        // The zero count keeps the section in its place; without it the reader would take the next
        // section's count for this one.
        ar << qint32(0);
    }
}

namespace {

// Fields 1 to 22: format, units and the default wing-polar definition.
void writeHeader(QDataStream &ar, const Header &h, int reserved)
{
    // The version is ProjectFormat even when the records that follow use an older archive format:
    // it describes the header fields and the sections present, while records carry their own
    // versions.
    ar << qint32(ProjectFormat);
    ar << qint32(h.lengthUnit) << qint32(h.areaUnit) << qint32(h.massUnit) << qint32(h.speedUnit)
       << qint32(h.forceUnit) << qint32(h.momentUnit);
    ar << RecordCodes::PolarTypeCode(h.polarType);
    ar << float(h.mass) << float(h.velocity) << float(h.cogX) << float(h.cogY) << float(h.cogZ);
    ar << float(h.density) << float(h.viscosity) << float(h.alpha) << float(h.beta);
    ar << RecordCodes::MethodCode(h.method);
    // Flags travel as 32-bit integers, 0 or 1. The reserved value holds a place that ReadProject
    // reads and discards, so it cannot be left out.
    ar << qint32(h.vlm1 ? 1 : 0) << qint32(reserved) << qint32(h.tilted ? 1 : 0) << qint32(h.wakeRollUp ? 1 : 0);
}

void writeSpline(QDataStream &ar, SplineFoil *spline)
{
    if (spline) {
        spline->Serialize(ar, true);
    } else {
        // Without a spline foil a freshly reset one is written, because ReadProject expects this
        // record at the end and fails if it is absent.
        SplineFoil defaults;
        defaults.Reset();
        defaults.Serialize(ar, true);
    }
}

} // namespace

// Writes the sections in the order of WriteProject, empty ones as a zero count, so that
// ReadProject reads the result like any other project. When both plane and wing are given, the
// plane wins.
void WriteUFOProject(QDataStream &ar, const Header &h, const Plane *plane, const Wing *wing,
                     const QList<WPolar *> &wpolars, const QList<Foil *> &foils, const QList<Polar *> &polars,
                     SplineFoil *spline)
{
    constexpr int format = 6;
    writeHeader(ar, h, 1);
    // The plane's main wing replaces the wing argument so that its foils are collected below. The
    // wing section itself is written only when there is no plane.
    if (plane) wing = &plane->MainWing;
    if (!plane && wing) {
        ar << qint32(1);
        const_cast<Wing *>(wing)->Serialize(ar, true, format);
    } else {
        ar << qint32(0);
    }
    // Wing polars name the object they belong to, so those kept are the ones that carry the
    // plane's name or, without a plane, the wing's.
    const QString object = plane ? plane->PlaneName : wing ? wing->name : QString();
    QList<WPolar *> own;
    for (WPolar *p : wpolars)
        if (p->ufoName == object) own << p;
    ar << qint32(own.size());
    for (WPolar *p : own) p->Serialize(ar, true, format);
    ar << qint32(0);

    // The foils of the wings in use, each once, at its first use.
    QList<const Wing *> used;
    // Wings the plane has switched off are left out, so foils that only they use do not enter the
    // file.
    if (wing) used << wing;
    if (plane && plane->Biplane) used << &plane->SecondWing;
    if (plane && plane->HasElevator) used << &plane->Elevator;
    if (plane && plane->HasFin) used << &plane->Fin;
    QList<Foil *> collected;
    // Adds the foil of this name unless it is there already; a name that matches no stored foil
    // adds nothing.
    const auto collect = [&foils, &collected](const QString &name) {
        for (Foil *f : foils) {
            if (f->name != name) continue;
            bool seen = false;
            for (const Foil *c : collected) seen = seen || c->name == name;
            if (!seen) collected << f;
            return;
        }
    };
    for (const Wing *w : used) {
        Wing *mw = const_cast<Wing *>(w);
        for (int i = 0; i < w->SectionCount(); ++i) collect(mw->RightFoilName(i));
        // The left side is looked at only when it can differ. Right sections with foils A, B and
        // left ones with A, C on an asymmetric wing collect A, B, C; a symmetric wing gives A, B.
        if (!w->symmetric)
            for (int i = 0; i < w->SectionCount(); ++i) collect(mw->LeftFoilName(i));
    }
    QList<Polar *> foilPolars;
    for (const Foil *f : collected)
        for (Polar *p : polars)
            if (p->foilName == f->name) foilPolars << p;
    // The foil block states version 100001, which lies in the range ReadProject accepts and above
    // the oldest one, so the polars keep their own transition settings when read back.
    ar << qint32(100001) << qint32(collected.size());
    for (Foil *f : collected) f->Serialize(ar, true, format);
    ar << qint32(foilPolars.size());
    for (Polar *p : foilPolars) p->Serialize(ar, true, format);
    ar << qint32(0);

    // The body goes before the plane because the reader finds a plane's body by name among the
    // bodies it has already read.
    if (plane && plane->HasBody && plane->PlaneBody) {
        ar << qint32(1);
        plane->PlaneBody->Serialize(ar, true, format);
    } else {
        ar << qint32(0);
    }
    if (plane) {
        ar << qint32(1);
        const_cast<Plane *>(plane)->Serialize(ar, true, format);
    } else {
        ar << qint32(0);
    }
    ar << qint32(0);
    writeSpline(ar, spline);
}

void WriteProject(QDataStream &ar, const Header &h, const QList<Foil *> &foils, const QList<Polar *> &polars,
                  const QList<OpPoint *> &opps, bool storeOpps, SplineFoil *spline, int archiveFormat,
                  const PlaneSide *planeSide, bool storeWOpps)
{
    // Without a plane side this empty one stands in, and each wing-side section becomes a zero
    // count.
    const PlaneSide none;
    const PlaneSide &side = planeSide ? *planeSide : none;
    // Writes one section: the count, then the records in list order. A section that is not stored
    // still writes its zero count, which the reader needs to stay in step.
    const auto section = [&ar, archiveFormat](const auto &list, bool stored) {
        if (!stored) {
            ar << qint32(0);
            return;
        }
        ar << qint32(list.size());
        for (auto *object : list) object->Serialize(ar, true, archiveFormat);
    };
    // The order below is fixed by ReadProject. Wings come before their points, which look up their
    // wing, and bodies before planes, which look up their body.
    writeHeader(ar, h, 123);
    section(side.wings, true);
    section(side.wpolars, true);
    section(side.wopps, storeWOpps);
    WriteFoilData(ar, nullptr, foils, polars, opps, storeOpps, archiveFormat);
    section(side.bodies, true);
    section(side.planes, true);
    section(side.popps, storeWOpps);
    writeSpline(ar, spline);
}

namespace {

// The foil block after its version: foils, polars, operating points.
bool readFoilBlock(QDataStream &ar, Content &out, int oppFormat, bool withOpps, QString &error)
{
    // Fills out in file order. On failure the objects stored so far stay in out, which owns them,
    // and only the record being read is deleted here.
    int count = 0;
    if (!readCount(ar, count, error)) return false;
    for (int i = 0; i < count; ++i) {
        auto *foil = new Foil;
        foil->Serialize(ar, false, 5);
        // A foil without a name is refused even on a good stream, since polars and points find
        // their foil by name.
        if (foil->name.isEmpty() || ar.status() != QDataStream::Ok) {
            delete foil;
            if (!truncated(ar, error)) error = tr("A foil record of the file cannot be read.");
            return false;
        }
        foil->InitGeometry();
        InsertFoil(out.foils, out.polars, out.opps, foil);
    }

    if (!readCount(ar, count, error)) return false;
    for (int i = 0; i < count; ++i) {
        auto *polar = new Polar;
        if (!polar->Serialize(ar, false, 1) || ar.status() != QDataStream::Ok) {
            delete polar;
            if (!truncated(ar, error)) error = tr("A polar record of the file cannot be read.");
            return false;
        }
        // A later polar of the same foil and name replaces the earlier one. Without this step
        // InsertPolar would keep both and add " (2)" to the second.
        for (int j = out.polars.size() - 1; j >= 0; --j) {
            if (out.polars[j]->foilName == polar->foilName && out.polars[j]->polarName == polar->polarName)
                delete out.polars.takeAt(j);
        }
        InsertPolar(out.polars, polar);
    }
    if (!withOpps) return true;

    if (!readCount(ar, count, error)) return false;
    for (int i = 0; i < count; ++i) {
        auto *opp = new OpPoint;
        // The colour is set before the record is read, so it stays when the record carries none.
        // With oppColorBase 10, the third point read gets index 12.
        opp->color = oppColor(out.oppColorBase + int(out.opps.size()));
        if (!opp->Serialize(ar, false, oppFormat) || opp->foilName.isEmpty() || ar.status() != QDataStream::Ok) {
            delete opp;
            if (!truncated(ar, error)) error = tr("An operating point record of the file cannot be read.");
            return false;
        }
        out.opps.append(opp);
    }
    return true;
}

// Reads one section of wing-side records: count, then each record through read, which takes
// the new object and returns false when its record fails (the object is then deleted here).
template <class T, class Keep>
bool readSection(QDataStream &ar, const char *failure, QString &error, Keep keep)
{
    int count = 0;
    if (!readCount(ar, count, error)) return false;
    for (int i = 0; i < count; ++i) {
        auto *object = new T;
        QString why;
        // The answer has three cases: negative fails the whole section, 0 drops this record and
        // reading goes on, positive means keep has put the object into its list.
        const int kept = keep(object, why);
        if (kept < 0 || ar.status() != QDataStream::Ok) {
            delete object;
            // A stream error takes precedence over the callback's reason, because values from a
            // failed stream say nothing reliable about the record. The general message comes last.
            if (!truncated(ar, error)) error = why.isEmpty() ? tr(failure) : why;
            return false;
        }
        if (kept == 0) delete object;
    }
    return true;
}

QString noSpan(const QString &wingName)
{
    return tr("The wing \"%1\" of the file has no span: all its sections lie at the same span position.")
        .arg(Printable(wingName));
}

bool readWPolars(QDataStream &ar, PlaneSide &side, int archiveFormat, bool checked, QString &error)
{
    return readSection<WPolar>(ar, "A wing polar record of the file cannot be read.", error,
                               [&](WPolar *polar, QString &) {
                                   if (!polar->Serialize(ar, false, archiveFormat)) return -1;
                                   // The second wing-polar section of the oldest format is read
                                   // with checked false: its polars are stored as they stand, with
                                   // neither of the corrections below.
                                   if (checked) {
                                       // Stability polars of that record version hold results that
                                       // no longer match their definition.
                                       if (polar->polarType == WPolar::Stability && polar->polarFormat == 1020)
                                           return 0;
                                       // Before the extended record, stability polars ran on
                                       // horseshoes whatever their flag said.
                                       if (polar->analysisMethod == WPolar::Panels
                                           && polar->polarType == WPolar::Stability
                                           && polar->polarFormat < WPolar::ExtendedRecordVersion)
                                           polar->vlm1 = true;
                                   }
                                   side.wpolars.append(polar);
                                   return 1;
                               });
}

} // namespace

bool ReadProject(QDataStream &ar, Content &out, SplineFoil *spline, QString &error)
{
    const int v = readInt(ar);
    if (truncated(ar, error)) return false;
    // The test for a plausible number comes first, so that a random file is not taken for a newer
    // project: 250000 is no project file, 100015 comes from a newer program, 100003 is too old.
    if (!PlausibleFormat(v)) {
        error = tr("The file is not a Plumo project file.");
        return false;
    }
    if (v > ProjectFormat) {
        error = tr("The project was written by a newer version of the program (format %1) and cannot be read.")
                    .arg(v);
        return false;
    }
    if (v < OldestProjectFormat) {
        error = tr("The file is not a project file of a format this program reads.");
        return false;
    }

    // The fields are read straight into out.header, so a failed read can leave some of them
    // changed; headerRead tells whether the block was read whole.
    Header &h = out.header;
    h.lengthUnit = readInt(ar);
    h.areaUnit = readInt(ar);
    h.massUnit = readInt(ar);
    h.speedUnit = readInt(ar);
    h.forceUnit = readInt(ar);
    h.momentUnit = readInt(ar);

    // An unknown code keeps the template's type.
    RecordCodes::PolarTypeFromCode(readInt(ar), false, h.polarType);
    h.mass = readFloat(ar);
    h.velocity = readFloat(ar);
    h.cogX = readFloat(ar);
    // Versions from 100013 on store three components in metres, 100010 to 100012 just x in metres,
    // and earlier ones x in millimetres: 250 in a 100009 file becomes 0.25.
    if (v >= ProjectFormatCogXYZ) {
        h.cogY = readFloat(ar);
        h.cogZ = readFloat(ar);
    } else if (v < ProjectFormatCogInMetres) {
        h.cogX /= 1000.0;
    }
    h.density = readFloat(ar);
    h.viscosity = readFloat(ar);
    h.alpha = readFloat(ar);
    // The angle sits between alpha and the method code. Reading it from an older file would take
    // the method code for an angle and shift each field after it.
    if (v >= ProjectFormatSideslip) h.beta = readFloat(ar);
    // An unknown code keeps the template's method.
    RecordCodes::MethodFromCode(readInt(ar), h.method);
    h.vlm1 = readInt(ar) != 0;
    // The value is not used, but it must be consumed to keep the following fields in place.
    readInt(ar); // reserved
    if (v >= ProjectFormatFlags) {
        h.tilted = readInt(ar) != 0;
        h.wakeRollUp = readInt(ar) != 0;
    }
    // One check covers the whole header, since a stream that failed at an earlier field is still
    // in error here.
    if (truncated(ar, error)) return false;
    out.headerRead = true;

    // Records read their own versions; the archive format of reading is 1.
    const int format = 1;
    PlaneSide &side = out.planeSide;
    if (!readSection<Wing>(ar, "A wing record of the file cannot be read.", error, [&](Wing *wing, QString &why) {
            if (!wing->Serialize(ar, false, format)) return -1;
            // A wing whose sections all lie at one span position fails the whole read, with a
            // message that names the wing.
            if (!wing->HasSpan()) {
                why = noSpan(wing->name);
                return -1;
            }
            // Its points take its mean aerodynamic chord, so measure it now.
            wing->ComputeGeometry();
            side.wings.append(wing);
            return 1;
        }))
        return false;
    if (!readWPolars(ar, side, format, true, error)) return false;
    if (!readSection<WOpp>(ar, "A wing operating point record of the file cannot be read.", error,
                           [&](WOpp *opp, QString &why) {
                               if (!opp->Serialize(ar, false, format)) return -1;
                               // The wing section must have been read by now. The point takes its
                               // chord from the wing of that name, as measured when the wing was
                               // read, and a point without a wing stops the read.
                               const Wing *wing = side.findWing(opp->WingName);
                               if (!wing) {
                                   why = tr("A wing operating point of the file belongs to the wing \"%1\", "
                                            "which the file does not hold.")
                                             .arg(Printable(opp->WingName));
                                   return -1;
                               }
                               opp->MAC = wing->MAC;
                               side.wopps.append(opp);
                               return 1;
                           }))
        return false;

    // The foil block has a version of its own, apart from the project's, so each can change
    // without the other.
    const int b = readInt(ar);
    if (truncated(ar, error)) return false;
    if (b < OldestFoilBlockVersion || b > FoilBlockVersion) {
        error = tr("The file is damaged: its foil block has an unknown version.");
        return false;
    }
    out.foilBlockVersion = b;
    if (!readFoilBlock(ar, out, v >= ProjectFormatOppRecords ? 100002 : 0, true, error)) return false;

    if (b == OldestFoilBlockVersion) {
        // Such polars were all computed at NCrit 9 with free transition.
        for (Polar *p : out.polars) {
            bool present = false;
            for (const Foil *f : out.foils) present = present || f->name == p->foilName;
            if (!present) continue;
            p->nCrit = 9.0;
            p->xtrForcedTop = 1.0;
            p->xtrForcedBottom = 1.0;
            // The field width of 4 pads 9.0 with one space, so "T1" becomes "T1_N 9.0". Polars
            // whose foil is not in the file keep their name and settings.
            p->polarName += QStringLiteral("_N%1").arg(9.0, 4, 'f', 1);
        }
    }

    // Files before the body section hold no count for it either, so the whole call is skipped and
    // the plane section comes next.
    if (v >= ProjectFormatBodies
        && !readSection<Body>(ar, "A body record of the file cannot be read.", error, [&](Body *body, QString &) {
               if (!body->Serialize(ar, false, format)) return -1;
               side.bodies.append(body);
               return 1;
           }))
        return false;
    const Plane::BodyLookup findBody = [&side](const QString &name) { return side.findBody(name); };
    if (!readSection<Plane>(ar, "A plane record of the file cannot be read.", error, [&](Plane *plane, QString &why) {
            if (!plane->Serialize(ar, false, format, findBody)) return -1;
            // All four wings are measured, whether the plane uses them or not, but only those
            // present must have a span.
            for (int k = 0; k < 4; ++k) plane->GetWing(k)->ComputeGeometry();
            for (const auto &present : plane->PresentWings()) {
                if (!present.second->HasSpan()) {
                    why = noSpan(plane->PlaneName + QStringLiteral(" / ") + present.second->name);
                    return -1;
                }
            }
            side.planes.append(plane);
            return 1;
        }))
        return false;
    // The oldest format kept a second wing-polar section after the planes.
    if (v == OldestProjectFormat && !readWPolars(ar, side, format, false, error)) return false;
    if (!readSection<PlaneOpp>(ar, "A plane operating point record of the file cannot be read.", error,
                               [&](PlaneOpp *popp, QString &) {
                                   if (!popp->Serialize(ar, false, format)) return -1;
                                   side.popps.append(popp);
                                   return 1;
                               }))
        return false;

    SplineFoil scratch;
    SplineFoil *target = spline ? spline : &scratch;
    // The record is read into a local object and copied once it is complete, so a failed read
    // leaves the caller's spline foil as it was. With no spline given the record is still read,
    // and a file cut short there still fails.
    SplineFoil read;
    if (!read.Serialize(ar, false) || ar.status() != QDataStream::Ok) {
        if (!truncated(ar, error)) error = tr("The spline foil record of the file cannot be read.");
        return false;
    }
    *target = read;
    for (Wing *wing : side.wings) wing->ComputeGeometry();
    return true;
}

bool ReadPolarFile(QDataStream &ar, Content &out, QString &error)
{
    // A polar file opens with a foil block version where a project has its project version. 1 to
    // 99999 counts as obsolete, 100000 to 100003 is read, and 100004 upward, below 200000, is
    // reported as newer.
    const int v = readInt(ar);
    if (truncated(ar, error)) return false;
    if (v <= 0 || v >= NextFormatFamily) {
        error = tr("The file is not a Plumo polar file.");
        return false;
    }
    if (v <= 99999) {
        error = tr("Obsolete format, cannot read");
        return false;
    }
    if (v > FoilBlockVersion) {
        error = tr("The polar file was written by a newer version of the program and cannot be read.");
        return false;
    }
    return readFoilBlock(ar, out, 0, false, error);
}

// Takes the first line with content as a name or as the first point, gathers points up to the
// first line that is none, checks them, turns the contour if it runs the other way, and builds the
// foil. The caller owns the foil returned; each failure returns null before one is created.
Foil *ReadFoilFile(QTextStream &in, QString &error)
{
    // A '#' after the first character starts a comment.
    auto cut = [](QString line) {
        // The search starts at the second character, so a name may begin with '#': "#12 foil #
        // old" is cut to "#12 foil ". A result of -1, no '#' found, leaves the line whole.
        const int hash = line.indexOf(QLatin1Char('#'), 1);
        if (hash > 0) line.truncate(hash);
        return line;
    };
    auto isBlank = [](const QString &line) { return line.trimmed().isEmpty(); };
    // A line is a point only when it yields exactly two values; a line with one or three is
    // treated as no point.
    auto pointOf = [](const QString &line, double &x, double &y) {
        int count = 0;
        double z = 0.0;
        ReadValues(line, count, x, y, z);
        return count == 2;
    };

    QString name;
    QString line;
    // Counts blank and comment lines too, so that the messages give the line an editor shows.
    int lineNumber = 0;
    bool found = false;
    while (!in.atEnd()) {
        line = cut(in.readLine());
        ++lineNumber;
        if (!isBlank(line)) {
            found = true;
            break;
        }
    }
    if (!found) {
        error = tr("The file holds no foil coordinates.");
        return nullptr;
    }

    QList<double> xs, ys;
    QList<int> lines; // of each point, for the messages
    double x = 0.0, y = 0.0;
    // A file may start with its points and have no name line; the first line is then kept as a
    // point and the foil gets a stock name.
    if (pointOf(line, x, y)) {
        name = QStringLiteral("New Foil");
        xs << x;
        ys << y;
        lines << lineNumber;
    } else {
        name = line.trimmed();
    }

    while (!in.atEnd()) {
        line = in.readLine();
        ++lineNumber;
        // The whole line is tested before it is cut, because cut() keeps a leading '#', and such a
        // line would then end the point list.
        if (line.trimmed().startsWith(QLatin1Char('#'))) continue; // a comment line among the points
        line = cut(line);
        if (isBlank(line)) continue;
        if (!pointOf(line, x, y)) {
            // The point list ends here; points further on mean a layout we would misread.
            while (!in.atEnd()) {
                // Text after the last point is tolerated as long as no further point follows.
                // These lines are not counted, so the message names the line that interrupted the
                // points.
                const QString rest = cut(in.readLine());
                double rx = 0.0, ry = 0.0;
                if (pointOf(rest, rx, ry)) {
                    error = tr("Line %1 is not a pair of coordinates: the file is not a foil in the expected "
                               "layout.")
                                .arg(lineNumber);
                    return nullptr;
                }
            }
            break;
        }
        xs << x;
        ys << y;
        lines << lineNumber;
        // Checked at each point, so reading stops at the first one too many, and the copy into the
        // foil below handles at most MaxSidePoints.
        if (xs.size() > Foil::MaxSidePoints) {
            error = tr("The file holds more than %1 points.").arg(Foil::MaxSidePoints);
            return nullptr;
        }
    }

    if (xs.isEmpty()) {
        error = tr("The file holds no foil coordinates.");
        return nullptr;
    }
    for (qsizetype i = 0; i < xs.size(); ++i) {
        if (std::fabs(xs[i]) > MaxCoordinate || std::fabs(ys[i]) > MaxCoordinate) {
            error = tr("The file holds a coordinate beyond %1: it is no foil.").arg(MaxCoordinate);
            return nullptr;
        }
    }
    // Lednicer files begin with the point counts of the two sides, e.g. "61. 61.".
    if (xs[0] >= 2.0 && ys[0] >= 2.0 && xs[0] == std::floor(xs[0]) && ys[0] == std::floor(ys[0]) &&
        xs[0] + ys[0] == double(xs.size() - 1)) {
        // With "61. 61." taken as the first point and 122 real points after it, the list holds 123
        // entries, and 61 + 61 equals 123 - 1.
        error = tr("The file is in the two-side layout (upper and lower side from the leading edge), which is "
                   "not read; save it in the single-contour layout.");
        return nullptr;
    }

    const int n = int(xs.size());
    // A point written again right after itself is a corner of the contour. Two corners with no
    // point between them leave a side of one straight segment: the file writes its points more
    // than once, and neither the geometry nor the paneling can make a foil of it.
    int lastRepeat = -3;
    for (int i = 1; i < n; ++i) {
        if (xs[i] != xs[i - 1] || ys[i] != ys[i - 1]) continue;
        // Points A A B B repeat at 1 and 3, a distance of 2, and are refused; A A B C C repeats at
        // 1 and 4 and passes. The start value of -3 lets a repeat at index 1 through, as 1 + 3 is
        // 4.
        if (i - lastRepeat <= 2) {
            error = tr("Lines %1 and %2 both repeat the point before them: the file writes its points more than "
                       "once; keep each point once (a repeated point marks a corner).")
                        .arg(lines[lastRepeat])
                        .arg(lines[i]);
            return nullptr;
        }
        lastRepeat = i;
    }
    int distinct = 1;
    for (int i = 1; i < n; ++i)
        if (xs[i] != xs[i - 1] || ys[i] != ys[i - 1]) ++distinct;
    if (distinct < 3) {
        error = tr("The file holds fewer than 3 distinct points (%1): no foil can be made of it.").arg(distinct);
        return nullptr;
    }

    // Sums the signed area of the closed contour, the last point joining the first. The points (1,
    // 0), (0.5, 0.1), (0, 0), (0.5, -0.1) give four terms of 0.025, so s is 0.1 and the order
    // stays; listed the other way they give -0.1 and are reversed.
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        s += (ys[i] + ys[j]) / 2.0 * (xs[i] - xs[j]);
    }
    if (n >= 2 && s < 0.0) {
        std::reverse(xs.begin(), xs.end());
        std::reverse(ys.begin(), ys.end());
    }

    auto *foil = new Foil;
    foil->name = name;
    foil->nb = n;
    foil->n = n;
    // The coordinates fill both xb, yb and x, y, with nb and n as their counts, before
    // InitGeometry works on the foil.
    for (int i = 0; i < n; ++i) {
        foil->xb[i] = foil->x[i] = xs[i];
        foil->yb[i] = foil->y[i] = ys[i];
    }
    foil->InitGeometry();
    return foil;
}

// Foils go first, because their stored names decide what the polars and points are matched to. The
// lists of into and both of its functions must be set, and points are looked up in into.foils, so
// addFoil has to store there.
void MergeFoilBlock(Content &from, Target &into)
{
    for (Foil *foil : from.foils) {
        // The name is copied before the call, since addFoil may rename the foil or refuse it, and
        // the polars and points still carry the old name.
        const QString oldName = foil->name;
        Foil *stored = into.addFoil(foil);
        if (!stored) {
            // Refused: its polars and points have no foil to go with.
            for (int j = from.polars.size() - 1; j >= 0; --j)
                if (from.polars[j]->foilName == oldName) delete from.polars.takeAt(j);
            for (int j = from.opps.size() - 1; j >= 0; --j)
                if (from.opps[j]->foilName == oldName) delete from.opps.takeAt(j);
            continue;
        }
        // Polars and points follow a foil stored under a new name, so they do not attach to
        // another foil that already has the old one.
        if (stored->name != oldName) {
            for (Polar *p : from.polars)
                if (p->foilName == oldName) p->foilName = stored->name;
            for (OpPoint *o : from.opps)
                if (o->foilName == oldName) o->foilName = stored->name;
        }
    }
    // Cleared without deleting: each foil has been handed to addFoil, which answers for it even
    // when it refuses it.
    from.foils.clear();

    for (Polar *polar : from.polars) {
        // A stored polar of the same foil and name is removed before the new one is added, so the
        // new one does not clash with it.
        for (int j = into.polars->size() - 1; j >= 0; --j) {
            Polar *p = into.polars->at(j);
            if (p->foilName == polar->foilName && p->polarName == polar->polarName) {
                into.polars->removeAt(j);
                delete p;
            }
        }
        into.addPolar(polar);
    }
    from.polars.clear();

    for (OpPoint *opp : from.opps) {
        // The search covers the project's whole foil list, so a point may also belong to a foil
        // that was there before the merge.
        const Foil *foil = nullptr;
        for (const Foil *f : *into.foils)
            if (f->name == opp->foilName) foil = f;
        if (!foil) {
            // The point must be deleted here, since the clear() at the end drops the pointers
            // without freeing anything.
            delete opp;
            continue;
        }
        // The point takes the coordinates of the foil as stored in the project, over the full
        // MaxNodes entries.
        for (int i = 0; i < OpPoint::MaxNodes; ++i) {
            opp->x[i] = foil->x[i];
            opp->y[i] = foil->y[i];
        }
        for (int j = into.opps->size() - 1; j >= 0; --j) {
            OpPoint *o = into.opps->at(j);
            // Angles closer than 0.001 count as the same point: 5.0005 replaces 5.0, while 5.002
            // is added beside it.
            if (o->foilName == opp->foilName && o->polarName == opp->polarName && qAbs(o->alpha - opp->alpha) < 0.001) {
                into.opps->removeAt(j);
                delete o;
            }
        }
        into.opps->append(opp);
    }
    from.opps.clear();
}

} // namespace ProjectFile
