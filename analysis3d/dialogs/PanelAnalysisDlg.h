#pragma once
// The "3D Panel Analysis" window: a log view, a progress bar and one button ("Cancel", then
// "Close") over the headless panel engine. The window runs the engine's sweep on a worker thread
// and shows what it reports; Cancel, Escape and closing the window only raise the run's cancel
// flag while it runs.
// Points are handed to the sweep's sink on the window's thread while the run waits.

#include "analysis3d/AnalysisLog.h"
#include "analysis3d/PanelAnalysis.h"
#include "analysis3d/PanelSweep.h"
#include "core/TaskFeedback.h"

#include <QDialog>

class QCloseEvent;
class QKeyEvent;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QTimer;

class PanelAnalysisDlg : public QDialog
{
    Q_OBJECT

public:
    // engine is lent for the window's life; the module keeps it between runs.
    PanelAnalysisDlg(PanelAnalysis *engine, QWidget *parent = nullptr);

    void SetupLayout();
    void UpdateOutput(const QString &text);
    void WriteLogString(const QString &text);
    void WriteLogHeader();

    // Opens the log, clears the view and the flags, writes the header.
    void InitDialog();
    // Runs the sweep of the engine's polar. Refused (false, nothing changed) while a run is
    // going on: the engine is not re-entrant and the objects it points to must stay alive.
    bool Analyze();
    bool IsRunning() const { return running; }

    PanelAnalysis *engine = nullptr;
    // The run itself; the launch sets its mesh, point sink and units.
    PanelSweep sweep;
    // The run's progress, in the sweep's work units, and its cancel flag.
    TaskFeedback feedback;
    QTextEdit *logView = nullptr;
    QPushButton *cancelButton = nullptr;
    QProgressBar *progressBar = nullptr;
    AnalysisLog logFile;
    bool isFinished = false;

    // What the header names: the program's version label, the object and the polar.
    QString versionLabel;
    QString objectName;
    QString polarName;

public slots:
    void OnCancelAnalysis();
    void OnProgress();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool running = false;
};
