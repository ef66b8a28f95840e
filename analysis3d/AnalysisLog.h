#pragma once
// The log file of a 3-D analysis run: "Plumo.log" in the program's private per-user log folder,
// truncated at each run. A second instance that finds the log held by a first one writes to a
// log of its own ("Plumo-<pid>.log") rather than truncating the first's, and a log that is a
// symbolic link is never opened.

#include <QString>

#include <memory>

class QFile;
class QLockFile;

class AnalysisLog
{
public:
    AnalysisLog();
    ~AnalysisLog();

    // Closes any open log, then opens the run's log; false when no log could be opened (the
    // run then logs to its view only).
    bool Open(const QString &fileName = QStringLiteral("Plumo.log"));
    void Close();
    bool IsOpen() const;
    QString Path() const { return path; }
    void Write(const QString &text);

private:
    std::unique_ptr<QFile> file;
    std::unique_ptr<QLockFile> lock;
    QString path;
};
