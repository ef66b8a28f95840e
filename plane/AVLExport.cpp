/*
 * Turns a plane or a lone wing into AVL input text on the caller's stream. Both writers first send
 * a title and the reference values through the same header routine, then let each wing write its
 * own surface block, so header and blocks must get the same length factor. The naming helpers keep
 * no state and work on copies of what they are given.
 */
#include "plane/AVLExport.h"

#include "plane/Plane.h"
#include "plane/Wing.h"

#include <QObject>
#include <QRandomGenerator>
#include <QTextStream>

namespace AVLExport {

namespace {

void writeHeader(QTextStream &out, const QString &title, const Wing &reference, const Vector3d &cog, double lf)
{
    out << SafeName(title) << "\n";
    out << "0.0                          | Mach\n";
    out << "0     0     0.0              | iYsym  iZsym  Zsym\n";
    // Area takes the length factor twice: with 1000 units per metre, 0.5 m² is written as 500000
    // and a 0.2 m chord as 200.
    out << QStringLiteral("%1   %2   %3  | Sref   Cref   Bref\n")
               .arg(Number(reference.planformArea * lf * lf, 8), Number(reference.MAC * lf, 8),
                    Number(reference.planformSpan * lf, 8));
    out << "# Note : check consistency of area unit above with length units of the file\n";
    out << QStringLiteral("%1  %2  %3          | Xref   Yref   Zref\n")
               .arg(Number(cog.x * lf, 8), Number(cog.y * lf, 8), Number(cog.z * lf, 8));
    out << " 0.00                        | CDp  (optional)\n";
    out << "\n\n\n";
}

} // namespace

QString Title(const QString &objectName, const QString &projectName)
{
    if (!objectName.trimmed().isEmpty())
        return objectName.trimmed();
    QString t = projectName;
    // The mark goes before the trim, so "Glider *" ends as "Glider" without a trailing blank.
    if (t.endsWith(u'*'))
        t.chop(1);
    t = t.trimmed();
    return t.isEmpty() ? QObject::tr("Project") : t;
}

QString SafeName(const QString &name)
{
    QString s = name;
    for (QChar &c : s)
        if (c == u'#' || c == u'!' || c == u'\n' || c == u'\r')
            c = u'_';
    return s;
}

QString FoilFileName(const QString &foilName)
{
    QString s = foilName.trimmed();
    // "NACA 2412" becomes "NACA_2412.dat"; a name that is blank throughout falls back to
    // "foil.dat".
    for (QChar &c : s)
        if (c.isSpace() || c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|#!").contains(c))
            c = u'_';
    return (s.isEmpty() ? QStringLiteral("foil") : s) + QStringLiteral(".dat");
}

QList<const Foil *> UsedFoils(const QList<const Wing *> &wings)
{
    QList<const Foil *> foils;
    for (const Wing *wing : wings) {
        if (!wing) continue;
        for (int k = 0; k < wing->surfaceCount; ++k)
            for (const Foil *f : {wing->surfaces[k].foilA, wing->surfaces[k].foilB})
                if (f && !foils.contains(f)) foils.append(f);
    }
    return foils;
}

QString ProposedFileName(const QString &objectName)
{
    QString s = objectName;
    s.replace(u'/', u' ');
    return s;
}

QString Number(double value, int width)
{
    // Adding +0.0 turns -0.0 into +0.0 and changes no other value. The width is a minimum: 1/3 at
    // width 8 still takes eleven characters.
    return QStringLiteral("%1").arg(value + 0.0, width, 'g', 9);
}

int DrawIndex(QRandomGenerator &rng) { return int(rng.bounded(32768u)); }

void WritePlane(QTextStream &out, const QString &projectName, Plane &plane, int index, double lengthFactor)
{
    writeHeader(out, Title(plane.PlaneName, projectName), plane.MainWing, plane.CoG, lengthFactor);
    const bool present[4] = {true, plane.Biplane, plane.HasElevator, plane.HasFin};
    // Absent wings leave gaps in the numbering: from index 10, a plane without a second wing gets
    // 10, 12 and 13.
    for (int slot = 0; slot < 4; ++slot)
        if (present[slot])
            plane.GetWing(slot)->ExportToAVL(out, index + slot, 0.0, plane.WingTiltAngle(slot), lengthFactor);
}

void WriteWing(QTextStream &out, const QString &projectName, const Wing &wing, int index, double lengthFactor)
{
    writeHeader(out, Title(wing.name, projectName), wing, wing.CoG, lengthFactor);
    wing.ExportToAVL(out, index, 0.0, 0.0, lengthFactor);
}

} // namespace AVLExport
