#pragma once
// The "XFoil Analysis" dialog: runs a sequence of angles of attack, lift coefficients or
// Reynolds numbers on the module's solver, shown without being modal; the points themselves are
// run by a FoilAnalysisRunner on a worker thread, which this dialog drives. It writes the log
// file "Plumo.log", a text output and a live graph of the viscous residuals, and hands every
// finished point to the module. Skip abandons the current point, Cancel (or closing the window)
// ends the run.
//
// The caller sets the ranges and flags, the solver, OwnerFrame and PointHandler, calls
// InitDialog, shows the dialog and calls Analyze, which turns a local event loop while the
// worker runs and returns when the run has ended. While it runs, IsRunning() is true and the
// solver is the worker's: the module must then refuse commands that would use the solver or
// change or delete the foil, the polar or the object lists. As a safeguard the run itself
// keeps clicks and keys away from the program's other windows (modal boxes and popups
// excepted), and closing another window cancels the run instead. Everything the worker reports
// is shown, and every point handed over, on the dialog's thread: the start and end of a point
// and the engine's warnings while the worker waits, the residuals queued. Between iterations the
// worker goes on by itself, reading the skip request from the run's feedback.

#include "core/TaskFeedback.h"
#include "graph/QGraph.h"
#include "xfoil/FoilAnalysisRunner.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QMutex>
#include <QPoint>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class GraphWidget;
class ModuleHost;
class QFile;
class QPushButton;
class QTextEdit;
class XFoil;

class XFoilAnalysisDlg : public QDialog
{
    Q_OBJECT

public:
    explicit XFoilAnalysisDlg(QWidget *parent = nullptr);
    ~XFoilAnalysisDlg() override;

    void SetAlpha(double min, double max, double delta);
    void SetCl(double min, double max, double delta);
    void SetRe(double min, double max, double delta);

    void InitDialog();
    void Analyze();
    bool RunAlphaSequence();
    bool RunReSequence();
    void AddOpPoint();
    void ResetCurves();
    void UpdateGraph();
    void UpdateOutput(const QString &text);
    void WriteString(const QString &text);
    void SetFileHeader();

    // Number of steps after the first point of a sequence from first to last. The step takes
    // the direction of the range (its sign is ignored); a step below minStep in size runs the
    // first value only; the span gets a tolerance of 1e-4 so that the last value is reached
    // despite rounding. Never more than MaxSteps.
    static int SequenceSteps(double first, double last, double &step, double minStep);
    static constexpr int MaxSteps = 100000;

    // Where the last run's dialog was when the run ended, frame included; null before the first
    // run, when the window system places it.
    static QPoint WindowPos;
    // Shows the dialog at WindowPos, moved as little as it takes to lie whole on the screen.
    void ShowAtLastPosition();
    // Keeps the dialog's place for the next run.
    void RememberPosition();
    // The top-left corner nearest to pos that puts a frame of the given size inside area (its
    // top-left corner first, where the frame is larger than the area).
    static QPoint KeptOnScreen(QPoint pos, QSize frame, const QRect &area);

    // True while this dialog runs a sequence.
    bool IsRunning() const { return m_Running; }
    // The run's cancel flag, which the solver polls, its skip request and its progress: one step
    // for each iteration and each finished point, taken on the worker's thread once what the step
    // shows has been sent to the dialog. The flags keep the run's outcome until the next run.
    TaskFeedback &Feedback() const { return *m_Feedback; }

    GraphWidget *GraphView;
    QTextEdit *OutputText;
    QPushButton *CancelButton, *SkipButton;

    bool AlphaSpec = true;   // angles (true) or lift coefficients
    bool FixedAlpha = false; // fixed-angle polar: the sequence is of Reynolds numbers
    bool Sequence = false;   // whole range, else its first value only
    bool Finished = false;
    bool AutoInitBL = true;
    int Iterations = 0;
    int IterLim = 20;
    double AlphaMin = 0.0, AlphaMax = 1.0, AlphaDelta = 0.5;
    double ClMin = 0.0, ClMax = 1.0, ClDelta = 0.1;
    double ReMin = 10000.0, ReMax = 100000.0, ReDelta = 10000.0;
    QFile *LogFile = nullptr;
    QString FoilName;
    QGraph ResidualGraph;
    XFoil *Solver = nullptr;

    // Called after every point with the solver holding its state (converged, unconverged or
    // skipped, viscous or inviscid); the module turns it into an operating point.
    std::function<void()> PointHandler;

    // Set by the module: the main window's version label heads the log, its reference graph
    // styles the residual graph.
    ModuleHost *OwnerFrame = nullptr;

signals:
    void runningChanged(bool running);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void OnCancelAnalysis();
    void OnSkipPoint();
    void accept() override;
    void reject() override;

private:
    bool RunSequence(FoilAnalysisRunner::Variable variable, const std::vector<double> &values);
    bool StartPoint(FoilAnalysisRunner::Variable variable, double value);
    // A point that did not converge starts again from fresh boundary layers (false: skipped).
    bool RetryPoint();
    bool FinishPoint(const FoilPointResult &r);
    void ShowIteration(bool ok, double rms, double max);
    void CloseLogFile();
    // Ends the run and closes the log, or has it closed once the run has ended.
    void EndAndCloseLog();

    static constexpr int RepaintInterval = 50; // ms between two repaints of the graph
    QElapsedTimer m_LastPaint;

    bool m_Running = false;
    // Closed while the run went on: the log is let go once the worker has stopped writing it.
    bool m_CloseLogAfterRun = false;
    // What the worker reads and sends between iterations without waiting for the dialog; held
    // by the run too, which may outlive the dialog.
    struct RunState
    {
        std::atomic<bool> logClosed{false};
        struct Residual
        {
            bool ok;
            double rms, max;
        };
        QMutex mutex; // guards the two below
        std::vector<Residual> residuals;
        bool drainPending = false;
    };
    std::shared_ptr<RunState> m_Run;
    // Held by the run too: the worker may outlive the dialog by a few checks of the flag.
    std::shared_ptr<TaskFeedback> m_Feedback = std::make_shared<TaskFeedback>();
    static QSize s_FrameSize; // with WindowPos
};
