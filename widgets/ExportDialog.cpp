/*
 * Takes an export from the save dialog to the written file. AskPath turns a request into a
 * finished path, and Export hands that path to a writer, for which TextWriter builds the
 * plain-text kind. An empty path is the sign that nothing was exported, whether the user cancelled
 * or the writer failed; only a failure brings up a warning.
 */
#include "ExportDialog.h"

#include "core/FileWriter.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTextStream>

namespace ExportDialog {

QString Ask(QWidget *parent, const QString &caption, const QString &start, const QString &filters,
            QString *selectedFilter)
{
    return QFileDialog::getSaveFileName(parent, caption, start, filters, selectedFilter);
}

QString AskPath(QWidget *parent, const Request &request)
{
    const ExportType &type = ExportTypeOf(request.kind);
    const QString caption = type.Caption();
    QString selected = request.preselected >= 0 ? type.Filter(request.preselected) : QString();
    QString *selection = request.preselected >= 0 ? &selected : nullptr;
    QString path = request.asker ? request.asker(caption, request.start, type.Filters(), selection)
                                 : Ask(parent, caption, request.start, type.Filters(), selection);
    if (path.isEmpty()) return path;
    path = type.Completed(path);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // "/home/foils/a.txt" keeps "/home/foils", without the closing slash. A bare name (slash is
    // -1) or a file directly under the root (slash is 0) leaves the last folder as it was.
    if (request.lastDirectory && slash > 0) *request.lastDirectory = path.left(slash);
    return path;
}

QString Export(QWidget *parent, const Request &request, const Writer &writer)
{
    const QString path = AskPath(parent, request);
    if (path.isEmpty()) return path;
    QString message;
    if (writer(path, message)) return path;
    QMessageBox::warning(parent, QCoreApplication::translate("ExportTypes", "Warning"), message);
    return QString();
}

Writer TextWriter(const std::function<void(QTextStream &out, const QString &path)> &fill)
{
    // fill is copied into the writer, which may run after the caller's function object is gone.
    return [fill](const QString &path, QString &message) {
        QString error;
        if (FileWriter::WriteText(path, [&](QTextStream &out) { fill(out, path); }, error)) return true;
        message = QCoreApplication::translate("ExportTypes", "Could not write the file\n%1").arg(error);
        return false;
    };
}

} // namespace ExportDialog
