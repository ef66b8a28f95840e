/*
 * Writes foils as coordinate text, one file per foil: Write lets FileWriter run the foil's export
 * on its stream, and WriteAVLFoilFiles repeats that for the foils AVLExport finds in the wings.
 */
#include "project/FoilDatFile.h"

#include "core/FileWriter.h"
#include "foil/Foil.h"
#include "plane/AVLExport.h"

#include <QTextStream>

namespace FoilDatFile {

QString ProposedPath(const QString &directory, const QString &foilName)
{
    QString name = foilName;
    for (QChar &c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return directory + QLatin1Char('/') + name + QStringLiteral(".dat");
}

bool Write(const Foil &foil, const QString &path, QString &error)
{
    return FileWriter::WriteText(path, [&foil](QTextStream &out) { foil.ExportToText(out); }, error);
}

QStringList WriteAVLFoilFiles(const QList<const Wing *> &wings, const QString &folder)
{
    // A failed file does not stop the others; an empty list means that all were written.
    QStringList failed;
    for (const Foil *foil : AVLExport::UsedFoils(wings)) {
        QString error;
        if (!Write(*foil, folder + QLatin1Char('/') + AVLExport::FoilFileName(foil->name), error)) failed << error;
    }
    return failed;
}

} // namespace FoilDatFile
