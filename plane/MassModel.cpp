/*
 * Gathers, stores and totals the masses of a wing, a body or a plane, and writes them as an AVL
 * mass file. An object's mass has two parts: a volume mass spread over its geometry and a list of
 * point masses. ComputeMassModel evaluates trial values without keeping them, while StoreMassModel
 * puts values into the object and has it recompute its inertia. In a plane the wings and the body
 * hold masses of their own, whose positions are shifted by the component's offset into plane axes
 * before they are summed or written.
 */
#include "plane/MassModel.h"

#include "core/ExportTypes.h"
#include "core/FileWriter.h"
#include "core/WarningSink.h"
#include "plane/AVLExport.h"
#include "plane/Body.h"
#include "plane/BuiltObject.h"
#include "plane/Inertia.h"
#include "plane/Plane.h"
#include "plane/Wing.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cmath>

namespace {

// Free functions have no class to supply a translation context, so it is named here.
QString tr(const char *text)
{
    return QCoreApplication::translate("MassModel", text);
}

// The plane can hold a body while HasBody is off; such a body counts as absent.
Body *PlaneBody(const Plane &plane)
{
    return plane.HasBody ? plane.PlaneBody : nullptr;
}

// The volume results of a wing or body computed with another volume mass, which the object
// holds only while they are computed.
template<class Object, class Compute>
void VolumeWithMass(Object &object, double volumeMass, MassResults &r, const Compute &compute)
{
    // At or below the threshold, and for a NaN, nothing is computed: the results keep their
    // initial values and the object is not touched.
    if (!(volumeMass > MinimumMass)) return;
    const double stored = object.volumeMass;
    object.volumeMass = volumeMass;
    compute(r.volumeCoG, r.volumeIxx, r.volumeIyy, r.volumeIzz, r.volumeIxz);
    // A plain statement after the call, so compute has to return normally for the object to get
    // its own mass back.
    object.volumeMass = stored;
}

// One mass-file number, right-aligned in 10 characters.
QString Field(double value)
{
    return AVLExport::Number(value, 10);
}

// A name on one line: a line break inside it would start a row or header line of its own.
QString OneLine(QString text)
{
    // Each break character becomes one space, so a CR LF pair leaves two.
    for (QChar &c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return text;
}

} // namespace

// The three lists run in parallel: each method here changes all of them at the same index, or a
// mass would end up with another one's position and tag.
void PointMassList::clear()
{
    mass.clear();
    position.clear();
    tag.clear();
}

void PointMassList::append(double m, const Vector3d &p, const QString &t)
{
    mass.append(m);
    position.append(p);
    tag.append(t);
}

void PointMassList::insert(qsizetype i, double m, const Vector3d &p, const QString &t)
{
    // An index outside the list is pulled to its nearest end: with 3 entries, -1 inserts at the
    // front and 9 at the back.
    i = std::clamp<qsizetype>(i, 0, size());
    mass.insert(i, m);
    position.insert(i, p);
    tag.insert(i, t);
}

void PointMassList::removeAt(qsizetype i)
{
    // Unlike insert, an index outside the list does nothing, rather than removing the nearest
    // entry.
    if (i < 0 || i >= size()) return;
    mass.removeAt(i);
    position.removeAt(i);
    tag.removeAt(i);
}

QString MassObject::name() const
{
    // The plane is asked first here, while loading, storing and computing ask the wing, then the
    // body, then the plane. They agree as long as only one of the three pointers is set.
    if (plane) return plane->PlaneName;
    if (wing) return wing->name;
    if (body) return body->name;
    return QString();
}

PointMassList ObjectPointMasses(const MassObject &object)
{
    PointMassList list;
    // Wing and Body use the same member names for their masses, so one generic lambda serves both;
    // the plane has names of its own.
    auto take = [&](const auto &part) {
        list.mass = part.pointMasses;
        list.position = part.pointMassPositions;
        list.tag = part.pointMassTags;
    };
    if (object.wing) {
        take(*object.wing);
    } else if (object.body) {
        take(*object.body);
    } else if (object.plane) {
        list.mass = object.plane->MassValues;
        list.position = object.plane->MassPositions;
        list.tag = object.plane->MassTags;
    }
    // Lists of unequal length keep their common part only.
    const qsizetype n = list.size();
    list.mass.resize(n);
    list.position.resize(n);
    list.tag.resize(n);
    return list;
}

double ObjectVolumeMass(const MassObject &object)
{
    if (object.wing) return object.wing->volumeMass;
    if (object.body) return object.body->volumeMass;
    if (!object.plane) return 0.0;
    // A plane's volume mass is the sum over its present wings and its body; its point masses are
    // not part of it.
    double m = 0.0;
    for (const auto &[slot, wing] : object.plane->PresentWings()) {
        (void)slot;
        m += wing->volumeMass;
    }
    if (const Body *body = PlaneBody(*object.plane)) m += body->volumeMass;
    return m;
}

void StoreMassModel(const MassObject &object, double volumeMass, const PointMassList &points)
{
    // Entries at or below MinimumMass are dropped here, so the object may hold fewer point masses
    // than the caller passed.
    PointMassList kept;
    for (qsizetype i = 0; i < points.size(); ++i)
        if (points.mass[i] > MinimumMass) kept.append(points.mass[i], points.position[i], points.tag[i]);

    auto store = [&](auto &part) {
        part.volumeMass = volumeMass;
        part.pointMasses = kept.mass;
        part.pointMassPositions = kept.position;
        part.pointMassTags = kept.tag;
    };
    if (object.wing) {
        store(*object.wing);
        // Recomputed after the new masses are in place, since the inertia depends on them.
        object.wing->ComputeInertia(object.foils, object.minPanelSize);
    } else if (object.body) {
        store(*object.body);
        object.body->ComputeInertia();
    } else if (object.plane) {
        // volumeMass goes unused for a plane, whose volume mass belongs to its wings and its body;
        // only the plane's own point masses are replaced.
        object.plane->MassValues = kept.mass;
        object.plane->MassPositions = kept.position;
        object.plane->MassTags = kept.tag;
        object.plane->ComputeInertia(object.foils, object.minPanelSize);
    }
}

// Works in two passes over one list of items: the first finds the total mass and the centre of
// gravity, the second refers every inertia to that centre, which therefore has to be final before
// the second starts. The object's stored masses are not changed for good.
MassResults ComputeMassModel(const MassObject &object, double volumeMass, const PointMassList &points)
{
    MassResults r;
    r.volumeMass = volumeMass;
    if (Wing *wing = object.wing) {
        VolumeWithMass(*wing, volumeMass, r, [&](Vector3d &G, double &xx, double &yy, double &zz, double &xz) {
            wing->ComputeVolumeInertia(object.foils, object.minPanelSize, G, xx, yy, zz, xz);
        });
    } else if (Body *body = object.body) {
        VolumeWithMass(*body, volumeMass, r, [&](Vector3d &G, double &xx, double &yy, double &zz, double &xz) {
            body->ComputeVolumeInertia(G, xx, yy, zz, xz);
        });
    } else if (object.plane) {
        object.plane->ComputeVolumeInertia(object.foils, object.minPanelSize, r.volumeMass, r.volumeCoG, r.volumeIxx,
                                           r.volumeIyy, r.volumeIzz, r.volumeIxz);
    } else {
        r.volumeMass = 0.0;
    }

    // Every mass at its place in the object's axes; only the dialog's own list has a threshold.
    struct Item
    {
        double m;
        Vector3d p;
        // False for a listed mass at or below the threshold: it still counts in the total and the
        // centre of gravity, but adds no inertia.
        bool inTensor;
    };
    QList<Item> items;
    for (qsizetype i = 0; i < points.size(); ++i)
        items.append({points.mass[i], points.position[i], points.mass[i] > MinimumMass});
    if (object.plane) {
        Plane &plane = *object.plane;
        for (const auto &[slot, wing] : plane.PresentWings()) {
            // Tags play no part in the sums, so only the masses and positions decide the count.
            const qsizetype n = std::min(wing->pointMasses.size(), wing->pointMassPositions.size());
            for (qsizetype i = 0; i < n; ++i)
                items.append({wing->pointMasses[i], wing->pointMassPositions[i] + plane.WingLE(slot), true});
        }
        if (const Body *body = PlaneBody(plane)) {
            const qsizetype n = std::min(body->pointMasses.size(), body->pointMassPositions.size());
            for (qsizetype i = 0; i < n; ++i)
                items.append({body->pointMasses[i], body->pointMassPositions[i] + plane.BodyPos(), true});
        }
    }

    double M = r.volumeMass;
    // S collects mass times position. A volume mass of 2 centred at x = 1 and a point mass of 1 at
    // x = 4 give S = 6 and M = 3, so the centre is at x = 2.
    Vector3d S = r.volumeCoG * r.volumeMass;
    for (const Item &item : items) {
        M += item.m;
        S += item.p * item.m;
    }
    r.totalMass = M;
    // Without enough mass the division is skipped and a default vector stands for the centre.
    r.CoG = M > MinimumMass ? S / M : Vector3d();

    // These start as the inertia about the volume's own centre; the terms added below move it to
    // the common centre.
    r.Ixx = r.volumeIxx;
    r.Iyy = r.volumeIyy;
    r.Izz = r.volumeIzz;
    r.Ixz = r.volumeIxz;
    // A volume mass not above the threshold has no centre of its own to move.
    if (r.volumeMass > MinimumMass) AddPointInertia(r.volumeMass, r.CoG - r.volumeCoG, r.Ixx, r.Iyy, r.Izz, r.Ixz);
    // With the masses above, the volume adds 2·1² = 2 and the point 1·2² = 4 to Iyy and Izz. The
    // sign of the offset does not matter, as it enters only as squares and as the product of x and
    // z.
    for (const Item &item : items)
        if (item.inTensor) AddPointInertia(item.m, r.CoG - item.p, r.Ixx, r.Iyy, r.Izz, r.Ixz);
    return r;
}

// Replaces what would break a suggested path: a slash in the name would read as a folder. "Wing
// 1/2" becomes "Wing 1 2.mass".
QString DefaultMassFileName(const QString &objectName)
{
    QString name = objectName;
    for (QChar &c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return name + QStringLiteral(".mass");
}

void WriteAVLMassFile(QTextStream &out, const MassObject &object, const MassResults &volume,
                      const PointMassList &points, double lengthFactor, double massFactor)
{
    // A factor that cannot scale leaves the values in SI units.
    auto usable = [](double f) { return f > 0.0 && std::isfinite(f) ? f : 1.0; };
    // The factors convert from SI to the file's units, so a unit's size in SI is the inverse. A
    // length factor of 1000 gives Lunit = 0.001, and 0.5 m is written as 0.5/0.001 = 500.
    const double Lunit = 1.0 / usable(lengthFactor);
    const double Munit = 1.0 / usable(massFactor);
    // Inertia is mass times length squared, so the length unit enters twice.
    const double Iunit = Munit * Lunit * Lunit;

    out << "#-------------------------------------------------\n";
    out << "#\n";
    out << "#   " << OneLine(object.name()) << "\n";
    out << "#\n";
    out << "#  Dimensional unit and parameter data.\n";
    out << "#  Mass & Inertia breakdown.\n";
    out << "#-------------------------------------------------\n";
    out << "#  Names and scalings for units to be used for trim and eigenmode calculations.\n";
    out << "#  The Lunit and Munit values scale the mass, xyz, and inertia table data below.\n";
    out << "#  Lunit value will also scale all lengths and areas in the AVL input file.\n";
    out << "#\n";
    out << QStringLiteral("Lunit = %1 m\n").arg(Field(Lunit));
    out << QStringLiteral("Munit = %1 kg\n").arg(Field(Munit));
    out << "Tunit = 1.0 s\n";
    out << "#-------------------------\n";
    out << "#  Gravity and density to be used as default values in trim setup (saves runtime typing).\n";
    out << "#  Must be in the unit names given above (i.e. m,kg,s).\n";
    // Gravity and density stay in m, kg and s whatever the two factors are.
    out << "g   = 9.81\n";
    out << "rho = 1.225\n";
    out << "#-------------------------\n";
    out << "#  Mass & Inertia breakdown.\n";
    out << "#  x y z  is location of item's own CG.\n";
    out << "#  Ixx... are item's inertias about item's own CG.\n";
    out << "#\n";
    out << "#  x,y,z system here must be exactly the same one used in the .avl input file\n";
    out << "#     (same orientation, same origin location, same length units)\n";
    out << "#\n";
    out << "#     mass          x          y          z        Ixx        Iyy        Izz        Ixy        Ixz        Iyz \n";

    // The file's product of inertia is the integral of x z dm: the tensor element negated.
    auto volumeRow = [&](double m, const Vector3d &G, double Ixx, double Iyy, double Izz, double Ixz,
                         const QString &comment) {
        // The values follow the column heading above. Ixy and Iyz are written as 0, because the
        // inertias passed in carry no product but Ixz.
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10")
                        .arg(Field(m / Munit), Field(G.x / Lunit), Field(G.y / Lunit), Field(G.z / Lunit),
                             Field(Ixx / Iunit), Field(Iyy / Iunit), Field(Izz / Iunit), Field(0.0),
                             Field(-Ixz / Iunit), Field(0.0))
            << comment << "\n";
    };
    auto pointRow = [&](double m, const Vector3d &p, const QString &tag) {
        // A point has no inertia about its own centre, hence the fixed zeros; the three product
        // columns are left out of these rows.
        out << QStringLiteral("%1 %2 %3 %4      0.000      0.000      0.000")
                        .arg(Field(m / Munit), Field(p.x / Lunit), Field(p.y / Lunit), Field(p.z / Lunit))
            << " ! " << OneLine(tag) << "\n";
    };
    auto pointRows = [&](const QList<double> &m, const QList<Vector3d> &p, const QList<QString> &tags,
                         const Vector3d &offset) {
        const qsizetype n = std::min({m.size(), p.size(), tags.size()});
        // The limit here is zero, not MinimumMass, so a tiny positive mass still gets its row.
        for (qsizetype i = 0; i < n; ++i)
            if (m[i] > 0.0) pointRow(m[i], p[i] + offset, tags[i]);
    };

    // A plane gets one volume row for each component, computed here; the volume argument serves
    // only the lone wing or body further down.
    if (object.plane) {
        Plane &plane = *object.plane;
        // Each component in plane axes, as the plane's own volume results place them.
        AnalysisSettings3d settings;
        settings.MinPanelSize = object.minPanelSize;
        // One build serves all components. It works on a copy, so the plane's own surfaces are
        // left alone.
        const BuiltObject built(&plane, nullptr, object.foils, settings, false);
        for (const auto &[slot, wing] : plane.PresentWings()) {
            Vector3d G;
            double Ixx, Iyy, Izz, Ixz;
            // The mass comes from the plane's wing and the placed surfaces from the built wing in
            // the same slot, so the slot numbers must match those of CreateObjectSurfaces. G is
            // already in plane axes and takes no offset.
            wing->ComputeVolumeInertia(*built.wingSlots[slot], G, Ixx, Iyy, Izz, Ixz);
            volumeRow(wing->volumeMass, G, Ixx, Iyy, Izz, Ixz, QStringLiteral(" ! ") + OneLine(wing->name));
        }
        Body *body = PlaneBody(plane);
        if (body && built.body) {
            Vector3d G;
            double Ixx, Iyy, Izz, Ixz;
            // The built body is used because its knots and panel positions have just been set. Its
            // G is in body axes, so BodyPos is added in the row.
            built.body->ComputeVolumeInertia(G, Ixx, Iyy, Izz, Ixz);
            volumeRow(body->volumeMass, G + plane.BodyPos(), Ixx, Iyy, Izz, Ixz, QStringLiteral(" ! Body's inertia"));
        }
        // The list passed in is the plane's own and is in plane axes already; the components'
        // lists below need their offsets.
        pointRows(points.mass, points.position, points.tag, Vector3d());
        for (const auto &[slot, wing] : plane.PresentWings())
            pointRows(wing->pointMasses, wing->pointMassPositions, wing->pointMassTags, plane.WingLE(slot));
        if (body) pointRows(body->pointMasses, body->pointMassPositions, body->pointMassTags, plane.BodyPos());
    } else if (object.wing || object.body) {
        volumeRow(volume.volumeMass, volume.volumeCoG, volume.volumeIxx, volume.volumeIyy, volume.volumeIzz,
                  volume.volumeIxz,
                  object.wing ? QStringLiteral(" ! Inertia of both left and right wings")
                              : QStringLiteral(" ! Body inertia"));
        pointRows(points.mass, points.position, points.tag, Vector3d());
    }
}

// Returns true only once the file is written. A cancelled choice returns false silently, and a
// failed write returns false after a warning.
bool ExportAVLMassFile(const MassFileAsker &askFile, QString &lastDirectory, const MassObject &object,
                       const MassResults &volume, const PointMassList &points, double lengthFactor,
                       double massFactor)
{
    if (!object.isSet() || !askFile) return false;
    // Without a folder used before, the user's home rather than the root of the file system.
    const QString folder = lastDirectory.isEmpty() ? QDir::homePath() : lastDirectory;
    const ExportType &type = ExportTypeOf(ExportKind::AVLMass);
    QString fileName = askFile(type.Caption(), folder + QLatin1Char('/') + DefaultMassFileName(object.name()), type.Filters());
    if (fileName.isEmpty()) return false;
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    // The folder is remembered as soon as a name is chosen, even if the write then fails.
    // "/tmp/x.mass" gives "/tmp", while a file directly under the root has its slash at 0 and
    // leaves the folder unchanged.
    if (slash > 0) lastDirectory = fileName.left(slash);
    fileName = type.Completed(fileName);

    QString error;
    if (!FileWriter::WriteText(fileName, [&](QTextStream &out) { WriteAVLMassFile(out, object, volume, points, lengthFactor, massFactor); }, error)) {
        WarningSink::warn(tr("Warning"), tr("Could not write the file\n%1").arg(error));
        return false;
    }
    return true;
}
