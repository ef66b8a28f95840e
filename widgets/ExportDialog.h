#pragma once
// The one routine that offers an export: it asks for the file with the export type's title and
// formats, completes the name as the type says, keeps the chosen folder for the next dialog,
// and runs the writer, telling the user when the writer could not write.

#include "core/ExportTypes.h"

#include <QString>

#include <functional>

class QTextStream;
class QWidget;

namespace ExportDialog {

// Asks for a file name: (title, start path or folder, filters, the filter to preselect and, on
// return, the one chosen). Empty when cancelled. Tests give one instead of the file dialog.
using Asker = std::function<QString(const QString &caption, const QString &start, const QString &filters,
                                    QString *selectedFilter)>;
// Writes the file at path; on failure gives false and the message the user is shown.
using Writer = std::function<bool(const QString &path, QString &message)>;

struct Request {
    Request(ExportKind kind, const QString &start, QString *lastDirectory = nullptr, int preselected = -1)
        : kind(kind), start(start), lastDirectory(lastDirectory), preselected(preselected)
    {
    }

    ExportKind kind;
    QString start;          // proposed path, or the folder to start in
    QString *lastDirectory; // gets the chosen file's folder, when given
    int preselected;        // the format to preselect; none when negative
    Asker asker;            // the save dialog when empty
};

// The program's save dialog; selectedFilter as in Asker, may be null.
QString Ask(QWidget *parent, const QString &caption, const QString &start, const QString &filters,
            QString *selectedFilter = nullptr);

// The file dialog's answer to request, completed, its folder kept; empty when cancelled.
QString AskPath(QWidget *parent, const Request &request);

// AskPath, then writer on the chosen path: the path, or empty when cancelled or not written
// (the user told why).
QString Export(QWidget *parent, const Request &request, const Writer &writer);

// A writer of a whole text file through fill, failing with "Could not write the file\n<reason>".
Writer TextWriter(const std::function<void(QTextStream &out, const QString &path)> &fill);

} // namespace ExportDialog
