#include "foilanalysis/XFoilAnalysisDlg.h"
#include "widgets/DialogPlacement.h"

#include "widgets/ModuleHost.h"
#include "widgets/WorkerRun.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include "core/Streams.h"
#include "core/OutputSettings.h"
#include "graph/CCurve.h"
#include "graphwidget/GraphWidget.h"
#include "xfoil/XFoil.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextStream>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

QPoint XFoilAnalysisDlg::WindowPos;
QSize XFoilAnalysisDlg::s_FrameSize;

QPoint XFoilAnalysisDlg::KeptOnScreen(QPoint pos, QSize frame, const QRect &area)
{
    if (!area.isValid()) return pos;
    const int x = std::max(area.left(), std::min(pos.x(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(pos.y(), area.bottom() + 1 - frame.height()));
    return QPoint(x, y);
}

void XFoilAnalysisDlg::ShowAtLastPosition()
{
    if (!WindowPos.isNull()) {
        // The screen it was on, or the parent's when that one has gone.
        QScreen *screen = QGuiApplication::screenAt(WindowPos);
        if (!screen && parentWidget()) screen = parentWidget()->screen();
        if (!screen) screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect();
        // The frame is not known before the first showing: the size of the last frame stands in.
        DialogPlacement::Restore(this, KeptOnScreen(WindowPos, s_FrameSize.isValid() ? s_FrameSize : sizeHint(), area));
    }
    show();
}

void XFoilAnalysisDlg::RememberPosition()
{
    // Also after the dialog was closed during the run: its geometry outlives the hiding.
    // Saved and restored as the client area's corner, so the dialog comes back where it was
    // without creeping by the height of its title bar.
    WindowPos = DialogPlacement::Position(this);
    s_FrameSize = frameGeometry().size();
}

XFoilAnalysisDlg::XFoilAnalysisDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("XFoil Analysis"));

    OutputText = new QTextEdit;
    OutputText->setReadOnly(true);
    OutputText->setLineWrapMode(QTextEdit::NoWrap);
    OutputText->setWordWrapMode(QTextOption::NoWrap);

    GraphView = new GraphWidget;
    GraphView->setMinimumSize(600, 350);
    GraphView->m_pGraph = &ResidualGraph;

    SkipButton = new QPushButton(tr("Skip"));
    CancelButton = new QPushButton(tr("Cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(SkipButton);
    buttons->addStretch(1);
    buttons->addWidget(CancelButton);
    buttons->addStretch(1);

    auto *main = new QVBoxLayout;
    main->addWidget(OutputText);
    main->addWidget(GraphView);
    main->addLayout(buttons);
    setLayout(main);

    connect(SkipButton, &QPushButton::clicked, this, &XFoilAnalysisDlg::OnSkipPoint);
    connect(CancelButton, &QPushButton::clicked, this, &XFoilAnalysisDlg::OnCancelAnalysis);

    ResidualGraph.SetAuto(true);
    const QColor grid(120, 120, 120);
    ResidualGraph.SetXMajGrid(true, grid, 2, 1);
    ResidualGraph.SetYMajGrid(true, grid, 2, 1);
    ResidualGraph.SetXMin(0.0);
    ResidualGraph.SetXMax(50.0);
    ResidualGraph.SetYMin(0.0);
    ResidualGraph.SetYMax(1.0);
    ResidualGraph.SetType(1);
    ResidualGraph.SetXTitle(tr("abs"));
    ResidualGraph.SetYTitle(tr("rms"));
}

XFoilAnalysisDlg::~XFoilAnalysisDlg()
{
    if (m_Running) {
        qApp->removeEventFilter(this);
        // Destroyed from inside its own run: the worker stops at its next check, and the run,
        // which outlives the dialog, lets go of the log once the worker no longer writes it.
        m_Running = false;
        m_Feedback->cancel();
        if (m_Run)
            m_Run->logClosed = true;
        LogFile = nullptr;
        emit runningChanged(false);
    }
    CloseLogFile();
}

void XFoilAnalysisDlg::SetAlpha(double min, double max, double delta)
{
    AlphaMin = min;
    AlphaMax = max;
    AlphaDelta = delta;
}

void XFoilAnalysisDlg::SetCl(double min, double max, double delta)
{
    ClMin = min;
    ClMax = max;
    ClDelta = delta;
}

void XFoilAnalysisDlg::SetRe(double min, double max, double delta)
{
    ReMin = min;
    ReMax = max;
    ReDelta = delta;
}

int XFoilAnalysisDlg::SequenceSteps(double first, double last, double &step, double minStep)
{
    step = last >= first ? std::fabs(step) : -std::fabs(step);
    if (!(std::fabs(step) >= minStep) || std::fabs(step) == 0.0 || !std::isfinite(first) || !std::isfinite(last))
        return 0; // also a step that is not a number
    const double n = std::trunc(std::fabs((last - first) * 1.0001 / step));
    if (!(n < double(MaxSteps)))
        return MaxSteps;
    return int(n);
}

void XFoilAnalysisDlg::InitDialog()
{
    CloseLogFile();
    const QString path = LogFilePath("Plumo.log");
    if (!path.isEmpty()) {
        auto *file = new QFile(path);
        if (file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            LogFile = file;
        else
            delete file;
    }
    if (Solver)
        Solver->logFile = LogFile;

    SetFileHeader();
    Iterations = 0;

    ResidualGraph.DeleteCurves();
    CCurve *rms = ResidualGraph.AddCurve();
    CCurve *max = ResidualGraph.AddCurve();
    rms->SetCurveName("rms");
    max->SetCurveName("max");
    max->SetStyle(0);
    // The shared style first: it carries the automatic-range flags, and the residuals keep
    // their own ranges whatever the reference graph shows.
    if (OwnerFrame)
        ResidualGraph.CopySettings(OwnerFrame->RefGraph(), false);
    ResidualGraph.SetAutoX(true);
    ResidualGraph.SetXMin(0.0);
    ResidualGraph.SetXMax(IterLim);
    ResidualGraph.SetXOrigin(0.0);
    ResidualGraph.SetXUnit(std::max(1, IterLim / 10));
    ResidualGraph.SetAutoY(true);
    ResidualGraph.SetYOrigin(0.0);
    ResidualGraph.SetYMin(0.0);
    ResidualGraph.SetYMax(1.0);
    ResidualGraph.SetMargin(40);

    OutputText->clear();
}

void XFoilAnalysisDlg::SetFileHeader()
{
    if (!LogFile)
        return;
    const QString version = OwnerFrame ? OwnerFrame->versionName : OutputSettings().versionName;
    QTextStream out(LogFile);
    out << "\n" << version << "\n" << FoilName << "\n"
        << QDateTime::currentDateTime().toString("dd.MM.yyyy  hh:mm:ss")
        << "\n___________________________________\n\n";
    out.flush();
}

void XFoilAnalysisDlg::WriteString(const QString &text)
{
    if (!LogFile || !LogFile->isOpen() || m_CloseLogAfterRun)
        return;
    QTextStream out(LogFile);
    out << text;
    out.flush();
}

void XFoilAnalysisDlg::UpdateOutput(const QString &text)
{
    OutputText->moveCursor(QTextCursor::End);
    OutputText->insertPlainText(text);
    OutputText->ensureCursorVisible();
}

void XFoilAnalysisDlg::UpdateGraph()
{
    // Iterations come faster than a person can read the graph; repainting each of them would
    // cost as much as the solution itself.
    if (m_LastPaint.isValid() && m_LastPaint.elapsed() < RepaintInterval)
        return;
    m_LastPaint.start();
    GraphView->update();
    update();
}

void XFoilAnalysisDlg::ResetCurves()
{
    for (int i = 0; i < ResidualGraph.GetCurveCount(); ++i)
        ResidualGraph.GetCurve(i)->ResetCurve();
}

void XFoilAnalysisDlg::CloseLogFile()
{
    if (Solver && LogFile && Solver->logFile == LogFile)
        Solver->logFile = nullptr;
    if (LogFile) {
        LogFile->close();
        delete LogFile;
        LogFile = nullptr;
    }
}

void XFoilAnalysisDlg::Analyze()
{
    if (!Solver || m_Running)
        return; // one run at a time on the solver
    QPointer<XFoilAnalysisDlg> guard(this);

    CancelButton->setText(tr("Cancel"));
    SkipButton->setEnabled(true);
    Finished = false;
    m_Feedback->reset();
    m_CloseLogAfterRun = false;
    m_Running = true;
    qApp->installEventFilter(this);
    emit runningChanged(true);

    if (FixedAlpha)
        RunReSequence();
    else
        RunAlphaSequence();
    if (!guard)
        return; // destroyed during the run; its destructor has let go of the run

    Finished = true;
    CancelButton->setText(tr("Close"));
    SkipButton->setEnabled(false);
    qApp->removeEventFilter(this);
    m_Running = false;
    if (m_CloseLogAfterRun)
        CloseLogFile();
    m_CloseLogAfterRun = false;
    emit runningChanged(false);
}

bool XFoilAnalysisDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_Running)
        return QDialog::eventFilter(watched, event);
    if (!watched->isWidgetType()) {
        // The main window's actions answer their shortcuts directly.
        if (event->type() == QEvent::Shortcut && qobject_cast<QAction *>(watched))
            return true;
        return QDialog::eventFilter(watched, event);
    }
    auto *widget = static_cast<QWidget *>(watched);
    QWidget *window = widget->window();
    // This dialog, boxes that a point may raise and popups stay usable.
    if (window == this || window->isModal() || window->windowType() == Qt::Popup
        || window->windowType() == Qt::ToolTip)
        return QDialog::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::Drop:
        // A command reached during the run could free the foil, polar or lists it works on.
        return true;
    case QEvent::ShortcutOverride:
        // Claimed for the widget, so that no shortcut fires; the key itself is then dropped.
        event->accept();
        return true;
    case QEvent::Close:
        if (widget == window) {
            event->ignore();
            OnCancelAnalysis();
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

bool XFoilAnalysisDlg::RunAlphaSequence()
{
    double first, last, step;
    int n;
    if (AlphaSpec) {
        first = AlphaMin;
        last = AlphaMax;
        step = AlphaDelta;
        n = SequenceSteps(first, last, step, 0.001);
        AlphaDelta = step;
    } else {
        first = ClMin;
        last = ClMax;
        step = ClDelta;
        n = SequenceSteps(first, last, step, 0.0001);
        ClDelta = step;
    }
    if (!Sequence)
        n = 0;

    std::vector<double> values;
    for (int i = 0; i <= n; ++i)
        values.push_back(first + i * step);
    return RunSequence(AlphaSpec ? FoilAnalysisRunner::Variable::Alpha : FoilAnalysisRunner::Variable::Cl, values);
}

bool XFoilAnalysisDlg::RunReSequence()
{
    double step = ReDelta;
    int n = SequenceSteps(ReMin, ReMax, step, 0.0);
    ReDelta = step;
    if (!Sequence)
        n = 0;

    std::vector<double> values;
    for (int i = 0; i <= n; ++i)
        values.push_back(ReMin + i * step);
    return RunSequence(FoilAnalysisRunner::Variable::Reynolds, values);
}

bool XFoilAnalysisDlg::RunSequence(FoilAnalysisRunner::Variable variable, const std::vector<double> &values)
{
    // The worker's calls land on a context of the run's own, which outlives the dialog should it
    // be destroyed mid-run; each call finds the dialog through the guard, and ends the run
    // without touching it once it is gone. All of them have been served when the worker returns.
    QPointer<XFoilAnalysisDlg> guard(this);
    const std::shared_ptr<TaskFeedback> feedback = m_Feedback;
    XFoil *solver = Solver;
    QFile *log = LogFile;
    QObject context;
    const auto onDialog = [&](const std::function<bool()> &fn) {
        bool result = false;
        CallOnThreadOf(&context, [&] { result = guard && fn(); });
        return result;
    };

    // Between iterations the worker decides and writes the log itself, from the skip flag and its
    // own count of the iterations done, which is the dialog's count; the residuals go queued, many
    // in one post.
    const std::shared_ptr<RunState> state = std::make_shared<RunState>();
    m_Run = state;
    int iterations = 0;
    const auto writeLog = [&](const QString &text) {
        if (!log || !log->isOpen() || state->logClosed)
            return;
        QTextStream out(log);
        out << text;
        out.flush();
    };
    const auto showResiduals = [&](bool ok, double rms, double max) {
        QMutexLocker lock(&state->mutex);
        state->residuals.push_back({ok, rms, max});
        if (state->drainPending)
            return;
        state->drainPending = true;
        PostToThreadOf(&context, [&guard, state] {
            std::vector<RunState::Residual> taken;
            {
                QMutexLocker lock(&state->mutex);
                taken.swap(state->residuals);
                state->drainPending = false;
            }
            for (const RunState::Residual &r : taken)
                if (guard)
                    guard->ShowIteration(r.ok, r.rms, r.max);
        });
    };

    FoilAnalysisRunner runner(*solver);
    runner.feedback = feedback.get();
    runner.iterationLimit = IterLim;
    runner.reinitAfterUnconverged = AutoInitBL;
    runner.onPointStart = [&](FoilAnalysisRunner::Variable v, double value) {
        return onDialog([&] { return StartPoint(v, value); });
    };
    runner.onProgress = [&](const FoilPointProgress &p) {
        switch (p.stage) {
        case FoilPointProgress::Initializing:
            writeLog("   Initializing viscous analysis ...\n");
            return true;
        case FoilPointProgress::Solving:
            writeLog("   Solving BL system ...\n");
            return true;
        case FoilPointProgress::BeforeIteration:
            if (feedback->isSkipped())
                return false;
            writeLog(QString("   Iteration %1 ...\n").arg(iterations));
            return true;
        case FoilPointProgress::AfterIteration:
            if (p.ok)
                ++iterations;
            showResiduals(p.ok, solver->rmsResidual, solver->maxResidual);
            feedback->addProgress(1.0);
            return true;
        case FoilPointProgress::Retrying:
            return onDialog([&] { return RetryPoint(); });
        }
        return true;
    };
    runner.onPoint = [&](const FoilPointResult &r) {
        const bool goOn = onDialog([&] { return FinishPoint(r); });
        iterations = 0;
        feedback->addProgress(1.0);
        return goOn;
    };

    ShowWarningsOnThreadOf(&context, *feedback);
    bool completed = false;
    RunOnWorkerThread([&] { completed = runner.runSequence(variable, values); });
    feedback->warningObserver = nullptr;
    if (guard)
        m_Run.reset();
    if (!guard) {
        // The dialog left the log to the run.
        if (log) {
            if (solver->logFile == log)
                solver->logFile = nullptr;
            log->close();
            delete log;
        }
        return false;
    }
    return completed;
}

bool XFoilAnalysisDlg::StartPoint(FoilAnalysisRunner::Variable variable, double value)
{
    if (m_Feedback->isCanceled())
        return false;
    switch (variable) {
    case FoilAnalysisRunner::Variable::Reynolds:
        UpdateOutput(QString("Re = %1 ........ ").arg(value, 0, 'f', 0));
        WriteString(QString("\n\nRe = %1\n").arg(value, 8, 'f', 0));
        break;
    case FoilAnalysisRunner::Variable::Alpha:
        WriteString("\n\n" + tr("Alpha = %1").arg(value, 5, 'f', 2) + "\n");
        UpdateOutput(tr("Alfa = %1 ........ ").arg(value * Solver->degToRad * 180.0 / XFoil::pi, 7, 'f', 2));
        break;
    case FoilAnalysisRunner::Variable::Cl:
        WriteString("\n\n" + tr("Cl = %1").arg(value, 10, 'f', 3) + "\n");
        UpdateOutput(tr("Cl = %1 ........ ").arg(value, 7, 'f', 2));
        break;
    }
    m_Feedback->clearSkip();
    return true;
}

bool XFoilAnalysisDlg::RetryPoint()
{
    WriteString("   Restarting from fresh boundary layers ...\n");
    UpdateOutput(tr("unconverged, restarting ........ "));
    return !m_Feedback->isSkipped();
}

void XFoilAnalysisDlg::ShowIteration(bool ok, double rms, double max)
{
    if (ok) {
        if (CCurve *curve = ResidualGraph.GetCurve(0))
            curve->AppendPoint(Iterations, rms);
        if (CCurve *curve = ResidualGraph.GetCurve(1))
            curve->AppendPoint(Iterations, max);
        ++Iterations;
    }
    UpdateGraph();
}

bool XFoilAnalysisDlg::FinishPoint(const FoilPointResult &r)
{
    if (!r.inviscidSolved) {
        // Say why when the solver knows; its message is more useful than a guess.
        const QString reason = r.failure.isEmpty()
                                   ? QString("CpCalc: local speed too large\n Compressibility corrections invalid ")
                                   : r.failure + "\n";
        WriteString(tr("Invalid Analysis Settings") + "\n" + reason);
        UpdateOutput(tr("Invalid Analysis Settings") + "\n" + reason);
        m_Feedback->cancel();
        return false;
    }
    if (r.skipped) {
        UpdateOutput(tr("skipped after %1 iterations\n").arg(Iterations));
    } else if (!Solver->viscous) {
        UpdateOutput(tr("inviscid solution\n"));
    } else if (r.converged) {
        UpdateOutput(tr("converged after %1 iterations\n").arg(Iterations));
    } else {
        UpdateOutput(tr("unconverged after %1 iterations\n").arg(Iterations));
        WriteString("--------- Unconverged -----------\n");
        UpdateGraph();
    }

    QPointer<XFoilAnalysisDlg> guard(this);
    ResetCurves();
    Iterations = 0;
    AddOpPoint();
    return guard && !m_Feedback->isCanceled();
}

void XFoilAnalysisDlg::AddOpPoint()
{
    if (PointHandler)
        PointHandler();
    ResidualGraph.ResetYLimits();
}

void XFoilAnalysisDlg::OnSkipPoint()
{
    m_Feedback->skip();
}

void XFoilAnalysisDlg::OnCancelAnalysis()
{
    m_Feedback->skip();
    m_Feedback->cancel();
    if (Finished)
        reject();
}

void XFoilAnalysisDlg::EndAndCloseLog()
{
    m_Feedback->skip();
    m_Feedback->cancel();
    if (m_Running) {
        // The worker may be writing the log: it goes once the run has ended.
        m_CloseLogAfterRun = true;
        if (m_Run)
            m_Run->logClosed = true;
    } else {
        CloseLogFile();
    }
}

void XFoilAnalysisDlg::accept()
{
    EndAndCloseLog();
    QDialog::accept();
}

void XFoilAnalysisDlg::reject()
{
    EndAndCloseLog();
    QDialog::reject();
}
