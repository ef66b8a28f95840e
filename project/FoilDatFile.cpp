#include "project/FoilDatFile.h"

#include "foil/Foil.h"

#include <QCoreApplication>
#include <QSaveFile>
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
    // Written beside the target and moved into place, so that a failed write leaves an
    // existing file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        error = QCoreApplication::translate("FoilDatFile", "Could not open the file %1 for writing").arg(path);
        return false;
    }
    QTextStream out(&file);
    foil.ExportToText(out);
    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit()) {
        error = QCoreApplication::translate("FoilDatFile", "Could not write the file %1").arg(path);
        return false;
    }
    return true;
}

} // namespace FoilDatFile
