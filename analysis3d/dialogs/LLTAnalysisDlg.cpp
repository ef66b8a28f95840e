/*
 * Wires a lifting-line sweep to a window: the constructor installs the sweep's callbacks,
 * InitDialog prepares the log, the convergence graph and the iteration limit, and Analyze runs the
 * sweep on a worker thread. Log text and iteration values are posted back to the window's thread,
 * while a point to be stored is handed over with a waiting call. The `running` flag ties the parts
 * together: it blocks a second run, keeps InitDialog from touching the graph mid-run and makes
 * closing the window a request to stop.
 */
#include "analysis3d/dialogs/LLTAnalysisDlg.h"

#include "widgets/WorkerRun.h"

#include "core/OutputSettings.h"
#include "graph/CCurve.h"
#include "graphwidget/GraphWidget.h"
#include "plane/Wing.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

LLTAnalysisDlg::LLTAnalysisDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("LLT Analysis"));
    SetupLayout();

    ConvergenceGraph.SetXTitle(tr("abs"));
    ConvergenceGraph.SetYTitle(tr("|Da|"));
    ConvergenceGraph.SetAuto(true);
    ConvergenceGraph.SetXMajGrid(true, QColor(120, 120, 120), 2, 1);
    ConvergenceGraph.SetYMajGrid(true, QColor(120, 120, 120), 2, 1);
    ConvergenceGraph.SetXMin(0.0);
    ConvergenceGraph.SetXMax(50.0);
    ConvergenceGraph.SetYMin(0.0);
    ConvergenceGraph.SetYMax(1.0);
    ConvergenceGraph.SetType(1);
    ConvergenceGraph.SetMargin(10);

    // The sweep runs on a worker thread: what it reports is shown on this one, in order, and a
    // point is stored while the sweep waits, its solver still holding the point's results.
    sweep.solver.convergenceSink = [this](int iteration, double value) {
        // The values are captured by copy because the posted call runs after this callback has
        // returned.
        PostToThreadOf(this, [this, iteration, value] { AddConvergencePoint(iteration, value); });
    };
    feedback.logObserver = [this](const QString &text) { PostToThreadOf(this, [this, text] { UpdateOutput(text); }); };
    sweep.pointStarted = [this] {
        // Posted like the iteration values, so the old curve is emptied before the new point's
        // first value is appended.
        PostToThreadOf(this, [this] {
            ConvergenceGraph.SetYMin(0.0);
            ConvergenceGraph.SetYMax(0.5);
            if (CCurve *curve = ConvergenceGraph.GetCurve(0)) curve->ResetCurve();
        });
    };
    sweep.pointSink = [this](double V, double alpha, bool out) {
        // Capturing by reference is enough here, since the arguments outlive a call that is waited
        // for. The point is stored first, so that `pointStored` finds it in place.
        CallOnThreadOf(this, [&] {
            if (addWOpp) addWOpp(V, alpha, out);
            if (pointStored) pointStored();
        });
    };
    sweep.feedback = &feedback;
}

void LLTAnalysisDlg::SetupLayout()
{
    // With no primary screen the window keeps its default minimum size. An available area of 1920
    // x 1080 gives a minimum of 960 x 720.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize desktop = screen->availableGeometry().size();
        setMinimumHeight(desktop.height() * 2 / 3);
        setMinimumWidth(desktop.width() / 2);
    }
    LogView = new QTextEdit;
    LogView->setReadOnly(true);
    LogView->setLineWrapMode(QTextEdit::NoWrap);
    LogView->setWordWrapMode(QTextOption::NoWrap);
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::Monospace);
    LogView->setFont(font);

    GraphView = new GraphWidget;
    // The view only borrows the graph, which stays a member of the dialog.
    GraphView->m_pGraph = &ConvergenceGraph;

    SkipButton = new QPushButton(tr("Skip"));
    CancelButton = new QPushButton(tr("Cancel"));
    connect(SkipButton, &QPushButton::clicked, this, &LLTAnalysisDlg::OnSkipPoint);
    connect(CancelButton, &QPushButton::clicked, this, &LLTAnalysisDlg::OnCancelAnalysis);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(SkipButton);
    buttons->addStretch(1);
    buttons->addWidget(CancelButton);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout;
    layout->addWidget(LogView, 0);
    layout->addWidget(GraphView, 2);
    layout->addLayout(buttons);
    setLayout(layout);
}

void LLTAnalysisDlg::ResetCurves()
{
    for (int i = 0; i < ConvergenceGraph.GetCurveCount(); ++i)
        if (CCurve *curve = ConvergenceGraph.GetCurve(i)) curve->ResetCurve();
}

void LLTAnalysisDlg::UpdateOutput(const QString &text)
{
    LogView->insertPlainText(text);
    LogView->ensureCursorVisible();
    WriteLogString(text);
}

void LLTAnalysisDlg::WriteLogString(const QString &text)
{
    LogFile.Write(text);
}

void LLTAnalysisDlg::WriteLogHeader()
{
    if (!LogFile.IsOpen()) return;
    // A header written before a wing is set has an empty line for its name.
    const QString wingName = sweep.AnalysedWing ? sweep.AnalysedWing->name : QString();
    WriteLogString("\n" + versionLabel + "\n" + wingName + "\n"
                   + QDateTime::currentDateTime().toString("dd.MM.yyyy  hh:mm:ss")
                   + "\n___________________________________\n\n");
}

// Must run before Analyze, which neither creates the curves nor sets the solver's iteration limit.
// The log is opened first because the header is skipped while it is closed.
void LLTAnalysisDlg::InitDialog()
{
    if (running) return;
    LogFile.Open();
    if (versionLabel.isEmpty() && mainFrame) versionLabel = mainFrame->versionName;
    WriteLogHeader();

    const int limit = LLTAnalysis::ClampIterLimit(sweep.IterLimit);
    ConvergenceGraph.DeleteCurves();
    ConvergenceGraph.AddCurve();
    ConvergenceGraph.AddCurve();
    ConvergenceGraph.GetCurve(0)->SetCurveName(tr("|Da|"));
    ConvergenceGraph.SetAutoX(true);
    ConvergenceGraph.SetXMin(0.0);
    ConvergenceGraph.SetXMax(limit);
    ConvergenceGraph.SetXOrigin(0.0);
    // The division is between integers: a limit of 105 gives a unit of 10.0, not 10.5.
    ConvergenceGraph.SetXUnit(double(limit / 10));
    ConvergenceGraph.SetAutoY(true);
    ConvergenceGraph.SetYOrigin(0.0);
    ConvergenceGraph.SetYMin(0.0);
    ConvergenceGraph.SetYMax(1.0);
    ConvergenceGraph.SetMargin(40);
    // Comes after the settings above, so whatever it copies from the reference graph replaces
    // them.
    if (referenceGraph) ConvergenceGraph.CopySettings(referenceGraph, false);
    sweep.solver.MaxIter = limit;
}

bool LLTAnalysisDlg::Analyze()
{
    if (running || !sweep.AnalysedWing || !sweep.AnalysedPolar) return false;
    running = true;
    CancelButton->setText(tr("Cancel"));
    SkipButton->setEnabled(true);
    LogView->clear();
    if (mainFrame) sweep.solver.units = *mainFrame;

    ConvergenceGraph.ResetLimits();
    ConvergenceGraph.SetXMax(LLTAnalysis::ClampIterLimit(sweep.IterLimit));
    ConvergenceGraph.SetYMinGrid(false, true, QColor(100, 100, 100), 2, 1, 4.0);

    // Reset before the run so that a Skip or Cancel pressed while idle does not stop it, and again
    // afterwards so that this run's requests do not linger.
    feedback.reset();
    RunOnWorkerThread([this] { sweep.Analyze(); });
    feedback.reset();

    CancelButton->setText(tr("Close"));
    SkipButton->setEnabled(false);
    // Cleared before the signal, so a slot that checks IsRunning or starts another run is not
    // refused.
    running = false;
    emit runFinished();
    return true;
}

void LLTAnalysisDlg::AddConvergencePoint(int iteration, double value)
{
    if (CCurve *curve = ConvergenceGraph.GetCurve(0)) curve->AppendPoint(iteration, value);
    UpdateGraph();
}

void LLTAnalysisDlg::UpdateGraph()
{
    // update() only schedules a paint; repaint() draws at once, so each iteration shows as it
    // arrives.
    GraphView->update();
    GraphView->repaint();
}

void LLTAnalysisDlg::OnSkipPoint()
{
    feedback.skip();
}

// Serves both states of the button: during a run it only raises the requests, and when idle after
// a finished sweep it closes the window as accepted.
void LLTAnalysisDlg::OnCancelAnalysis()
{
    LogFile.Close();
    feedback.skip();
    feedback.cancel();
    if (!running && sweep.Finished) done(QDialog::Accepted);
}

// The base class is not called, so Escape does not reject the dialog directly but takes the same
// path as the Cancel button.
void LLTAnalysisDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        OnCancelAnalysis();
        event->accept();
    } else {
        event->ignore();
    }
}

void LLTAnalysisDlg::closeEvent(QCloseEvent *event)
{
    // Closing the window mid-run only asks the sweep to stop; the window goes once it has.
    if (running) {
        OnCancelAnalysis();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
