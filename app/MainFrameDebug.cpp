// The window's debugging hook: the default body through the X3D writer and reader. It writes
// only new files in the temporary directory, so it can never overwrite a user's file.

#include "app/MainFrame.h"

#include "core/FileWriter.h"
#include "plane/Body.h"
#include "plane/X3DWriter.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryFile>
#include <QTextStream>

QString MainFrame::DebugX3D(bool read)
{
    Body body;
    X3DWriter writer(&body);
    if (read) {
        if (lastDebugX3D.isEmpty()) return QString();
        QFile file(lastDebugX3D);
        if (!file.open(QIODevice::ReadOnly)) return QString();
        writer.ReadDocument(file);
        return lastDebugX3D;
    }
    // The temporary file takes a new name; the document then replaces it whole.
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("plumo-body-XXXXXX.x3d")));
    file.setAutoRemove(false);
    if (!file.open()) {
        QMessageBox::warning(this, tr("Warning"), tr("Could not open the file for writing"));
        return QString();
    }
    const QString path = file.fileName();
    file.close();
    QString error;
    if (!FileWriter::WriteText(path, [&writer](QTextStream &out) { writer.WriteDocument(out); }, error)) {
        QFile::remove(path);
        QMessageBox::warning(this, tr("Warning"), tr("Could not write the file\n%1").arg(error));
        return QString();
    }
    lastDebugX3D = path;
    return lastDebugX3D;
}
