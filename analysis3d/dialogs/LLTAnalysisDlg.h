#pragma once
// The "LLT Analysis" window: a log view, the convergence history of the current point and the
// buttons Skip and Cancel (then "Close") over a lifting-line sweep. The window only shows what
// the headless sweep reports, which runs on a worker thread; Skip raises its skip request and
// Cancel and Escape the run's cancel flag, both read between points. The module sets the run's inputs on `sweep`, then calls InitDialog and
// Analyze; each converged point goes to `addWOpp`.

#include "analysis3d/AnalysisLog.h"
#include "analysis3d/LLTSweep.h"
#include "core/TaskFeedback.h"
#include "graph/QGraph.h"

#include <QDialog>

#include <functional>

class GraphWidget;
class QCloseEvent;
class QKeyEvent;
class QPushButton;
class QTextEdit;
struct OutputSettings;

class LLTAnalysisDlg : public QDialog
{
    Q_OBJECT

public:
    explicit LLTAnalysisDlg(QWidget *parent = nullptr);

    void SetupLayout();
    void InitDialog();
    // Runs the sweep. Refused (false, nothing changed) while a run is going on: the solver is
    // not re-entrant and the wing and polar it points to must stay alive until it returns.
    bool Analyze();
    bool IsRunning() const { return running; }

    void SetRange(double start, double end, double step) { sweep.SetRange(start, end, step); }
    void ResetCurves();
    void UpdateOutput(const QString &text);
    void WriteLogString(const QString &text);
    void WriteLogHeader();
    void AddConvergencePoint(int iteration, double value);
    void UpdateGraph();

    QPushButton *CancelButton = nullptr;
    QPushButton *SkipButton = nullptr;
    GraphWidget *GraphView = nullptr;
    QTextEdit *LogView = nullptr;
    QGraph ConvergenceGraph;
    AnalysisLog LogFile;
    LLTSweep sweep;
    TaskFeedback feedback;

    // What the window reads of the main window: the header's version label, the units of the
    // station reports and the look of its graphs (none: the defaults).
    QString versionLabel;
    const OutputSettings *mainFrame = nullptr;
    const QGraph *referenceGraph = nullptr;
    // Stores a converged point: speed, angle, station outside the foils' polars.
    std::function<void(double, double, bool)> addWOpp;
    // Run after a point has been stored (the module refreshes its polar view).
    std::function<void()> pointStored;

signals:
    // The run has returned: what waited for it (a project command, quitting) may act now.
    void runFinished();

public slots:
    void OnSkipPoint();
    void OnCancelAnalysis();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool running = false;
};
