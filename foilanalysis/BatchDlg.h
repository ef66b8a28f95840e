#pragma once
// "Batch foil analysis": polars for the current foil or a list of foils, over a range or the list
// of Reynolds numbers (or, for fixed-angle polars, over a range of angles), each swept over
// angles or lift coefficients, one after the other on the module's solver. The dialog finds or
// creates each polar and sets the solver up on its own thread, then runs the polar's sweeps
// through a FoilAnalysisRunner on a worker thread while its own thread turns a local event loop,
// so that Skip Opp, Skip Polar and Cancel act; it shows their outcome, writes the log file
// "Plumo.log" and a live graph of the residuals. The module holds the dialog modally: it stays
// until a run has ended, and closing it mid-run cancels the run.

#include "foilanalysis/BatchDlgBase.h"
#include "core/TaskFeedback.h"
#include "graph/QGraph.h"

#include <QElapsedTimer>
#include <QMutex>

#include <functional>
#include <vector>

class GraphWidget;
class FoilAnalysisRunner;
struct FoilPointProgress;
struct FoilPointResult;

class BatchDlg : public BatchDlgBase
{
    Q_OBJECT

public:
    explicit BatchDlg(QWidget *parent = nullptr);

    // Set by the module, and read back after the dialog has closed.
    bool CurrentFoilOnly = true;
    bool StoreOpps = false;

    void InitDialog();
    void StoreRanges();
    void StoreRangesFixedAlpha();
    Polar *CreatePolar(double first, double mach, double ncrit)
    {
        return BatchDlgBase::CreatePolar(CurFoil, first, mach, ncrit);
    }
    void RunBatch();
    void RunAlphaSequence();
    void RunReSequence();
    void AddOpPoint();
    void ResetCurves();
    // Appends the solver's residuals after that iteration.
    void UpdateGraph(int iteration);
    void CleanUp();

    int Iterations = 0;
    Polar *CurPolar = nullptr;
    QGraph ResidualGraph;
    // The run's progress in Feedback: one step for each iteration and each finished point, taken
    // on the worker's thread once what the step shows has been sent to the dialog.

    QRadioButton *TypeRadio[4];
    QCheckBox *StoreOppCheck;
    QPushButton *SkipOppButton, *SkipPolarButton;
    GraphWidget *GraphView;

public slots:
    void OnAnalyze() override;
    void OnPolarType();
    void OnSkipPoint() { Feedback.skip(TaskFeedback::Skip::Point); }
    void OnSkipPolar() { Feedback.skip(TaskFeedback::Skip::Series); }
    void OnClose();
    void OnInitBL(int state);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool UseCurrentFoilOnly() const override { return CurrentFoilOnly; }
    void SetUseCurrentFoilOnly(bool only) override { CurrentFoilOnly = only; }
    bool FixedAngle() const override { return Type == 3; }
    void CancelRun() override;

private:
    void SetupRunner(FoilAnalysisRunner &runner, QString &log);
    // Runs work, which drives the runner, on a worker thread and returns what it returned. The
    // runner's point callbacks, written for this thread, and the engine's warnings are served
    // here while the worker waits; its progress callback (SetupRunner's) runs on the worker.
    bool RunOnWorker(FoilAnalysisRunner &runner, const std::function<bool()> &work);
    // From the worker: fn served on this thread, the worker waiting.
    bool OnDialogThread(const std::function<bool()> &fn);
    void UpdateGraph(int iteration, double rms, double max);
    // From the worker: the residuals of an iteration, shown here in the order they came, before
    // anything the worker sends after them (PostToDialog and OnDialogThread send them first).
    void QueueResiduals(int iteration, double rms, double max);
    void FlushResiduals();
    void PostResiduals(); // m_ResidualMutex held
    // From the worker: fn queued for this thread, after the residuals that came before it.
    void PostToDialog(std::function<void()> fn);
    static constexpr int RepaintInterval = 50; // ms between two repaints of the graph
    QElapsedTimer m_LastDrain; // the worker's, under m_ResidualMutex
    struct Residual
    {
        int iteration;
        double rms, max;
    };
    QMutex m_ResidualMutex;
    std::vector<Residual> m_Residuals;
    bool m_DrainPending = false;
    // On the worker, after a point: hands it to FinishPoint on this thread; false ends the run.
    bool PointDone(const FoilPointResult &r, QString &log, bool withText);
    // The point's line and results; point holds them when taken from the solver beforehand.
    // skipAsked and polarSkipped are the skip requests as the worker saw them at the point's end.
    bool FinishPoint(const FoilPointResult &r, QString &log, bool withText, const BatchPoint *point, bool skipAsked,
                     bool polarSkipped);
    void StartPointShown(const QString &text, const QString &title, const QPoint &titlePos, QString &log);
    // The converged point into the current polar: point, else the solver's state.
    void AddPoint(const BatchPoint *point);
    void ShowRanges();
    bool PrepareFoil(Foil *foil);

    // What the run computed, and why polars were passed over, for its closing line.
    int m_PointsComputed = 0;
    bool m_SkippedConditions = false, m_SkippedFoils = false, m_SkippedByUser = false;
    QString EndLine() const;

    Foil *m_HomeFoil = nullptr;   // the module's current foil when the dialog opened
    Foil *m_SolverFoil = nullptr; // the foil the solver holds
    QElapsedTimer m_LastPaint;
};
