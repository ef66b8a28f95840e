/*
 * Runs series of XFoil analyses from a dialog, for the current foil or a list of foils, and stores
 * the converged points in polars while showing text and a residual graph. OnAnalyze reads and
 * checks the settings, then RunBatch loads each foil and hands it to RunAlphaSequence or, for Type
 * 3, RunReSequence. These build one polar per condition or angle on the dialog's thread and let a
 * worker thread do the computing. The worker decides from the flags in Feedback whether to go on
 * and sends text, points and residuals back as queued calls, waiting for the dialog where the
 * solver must stay still. CleanUp ends each run by resetting Feedback and the buttons.
 */
#include "foilanalysis/BatchDlg.h"
#include "foil/PolarConditions.h"

#include "foil/Foil.h"
#include "foil/Polar.h"
#include "foilanalysis/QXDirect.h"
#include "graph/CCurve.h"
#include "graphwidget/GraphWidget.h"
#include "widgets/FloatEdit.h"
#include "widgets/ModuleHost.h"
#include "widgets/WorkerRun.h"
#include "xfoil/FoilAnalysisRunner.h"
#include "xfoil/XFoil.h"
#include "xfoil/XFoilTask.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>


namespace {

// Fixed field widths keep successive lines aligned: 1000000, 0.1 and 9 give "Re= 1000000
// Ma=0.100   Nc= 9.00".
QString conditionsLine(double re, double mach, double ncrit)
{
    return QString("Re=%1   Ma=%2   Nc=%3\n").arg(re, 8, 'f', 0).arg(mach, 5, 'f', 3).arg(ncrit, 5, 'f', 2);
}

constexpr double Pi = 3.14159265358979;

} // namespace

// Lays out its own widgets together with those used here without being created here, such as
// FoilBox, AnalyzeButton and OutputText, so the base constructor must have made them first.
BatchDlg::BatchDlg(QWidget *parent)
    : BatchDlgBase(parent)
{
    setWindowTitle(tr("Batch foil analysis"));

    auto *typeBox = new QGroupBox(tr("Analysis Type"));
    auto *typeLayout = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        // The index is the value stored in Type and the label is one higher, so the button "Type
        // 4" stands for Type == 3, the case tested throughout this class.
        TypeRadio[i] = new QRadioButton(tr("Type %1").arg(i + 1));
        typeLayout->addWidget(TypeRadio[i]);
        connect(TypeRadio[i], &QRadioButton::clicked, this, &BatchDlg::OnPolarType);
    }
    typeBox->setLayout(typeLayout);

    StoreOppCheck = new QCheckBox(tr("Store OpPoints"));
    SkipOppButton = new QPushButton(tr("Skip Opp"));
    SkipPolarButton = new QPushButton(tr("Skip Polar"));
    // Without auto-default a focused skip button leaves Enter to the dialog, where keyPressEvent
    // passes it to OnReturnKey.
    for (QPushButton *b : {SkipOppButton, SkipPolarButton})
        b->setAutoDefault(false);
    GraphView = new GraphWidget;
    GraphView->setMinimumSize(400, 250);
    // The view draws the dialog's own graph through this pointer, so changes to ResidualGraph show
    // at the view's next repaint.
    GraphView->m_pGraph = &ResidualGraph;

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(AnalyzeButton);
    buttons->addStretch(1);
    buttons->addWidget(SkipOppButton);
    buttons->addStretch(1);
    buttons->addWidget(SkipPolarButton);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    buttons->addStretch(1);

    auto *left = new QVBoxLayout;
    left->addWidget(FoilBox);
    left->addWidget(typeBox);
    left->addWidget(VariablesBox);
    left->addWidget(TransitionBox);
    left->addWidget(RangeBox);
    left->addSpacing(20);
    left->addStretch(1);
    left->addLayout(buttons);

    auto *checks = new QHBoxLayout;
    checks->addWidget(InitBLCheck);
    checks->addWidget(StoreOppCheck);
    auto *right = new QVBoxLayout;
    right->addLayout(checks);
    right->addWidget(OutputText, 1);
    right->addWidget(GraphView, 2);

    auto *main = new QHBoxLayout;
    main->addLayout(left);
    main->addSpacing(10);
    main->addLayout(right);
    setLayout(main);

    connect(AnalyzeButton, &QPushButton::clicked, this, &BatchDlg::OnAnalyze);
    connect(SkipOppButton, &QPushButton::clicked, this, &BatchDlg::OnSkipPoint);
    connect(SkipPolarButton, &QPushButton::clicked, this, &BatchDlg::OnSkipPolar);
    connect(CloseButton, &QPushButton::clicked, this, &BatchDlg::OnClose);

    ResidualGraph.SetXTitle(tr("Iter"));
    ResidualGraph.SetYTitle(QString());
    ResidualGraph.SetAuto(true);
    const QColor grid(120, 120, 120);
    ResidualGraph.SetXMajGrid(true, grid, 2, 1);
    ResidualGraph.SetYMajGrid(true, grid, 2, 1);
    ResidualGraph.SetXMin(0.0);
    ResidualGraph.SetXMax(50.0);
    ResidualGraph.SetYMin(-1.0);
    ResidualGraph.SetYMax(1.0);
    ResidualGraph.SetType(1);
    ResidualGraph.SetMargin(40);
}

// Puts the remembered settings into the widgets and resets the run state. Without a current foil
// it leaves everything as it was.
void BatchDlg::InitDialog()
{
    if (!CurFoil)
        return;
    // The solver is taken to hold the current foil already. PrepareFoil relies on this to skip
    // loading it again, so the caller must have loaded CurFoil before opening the dialog.
    m_HomeFoil = m_SolverFoil = CurFoil;
    CurrentFoilRadio->setChecked(CurrentFoilOnly);
    FoilListRadio->setChecked(!CurrentFoilOnly);
    FoilListButton->setEnabled(!CurrentFoilOnly);

    // Angle and lift ranges are remembered separately but share one set of edits; the Spec values
    // carry whichever of the two is active.
    if (AlphaSpec) {
        SpecMin = AlphaMin;
        SpecMax = AlphaMax;
        SpecDelta = AlphaDelta;
    } else {
        SpecMin = ClMin;
        SpecMax = ClMax;
        SpecDelta = ClDelta;
    }
    // A start at or below zero is replaced by one step: a minimum of 0 with an increment of -50000
    // becomes 50000.
    if (ReMin <= 0.0)
        ReMin = std::fabs(ReDelta);
    ShowRanges();
    MachEdit->SetValue(Mach);
    NCritEdit->SetValue(NCrit);
    XTopEdit->SetValue(XTopTr);
    XBotEdit->SetValue(XBotTr);

    AlphaRadio->setChecked(AlphaSpec);
    ClRadio->setChecked(!AlphaSpec);
    OnAcl();
    // The clamp keeps an out-of-range Type from indexing past the four buttons. The button must be
    // checked before OnPolarType runs, because that method reads Type back from the buttons.
    TypeRadio[std::clamp(Type, 0, 3)]->setChecked(true);
    OnPolarType();
    ReListRadio->setChecked(FromList);
    RangeRadio->setChecked(!FromList);
    OnRange();

    FromZeroCheck->setChecked(FromZero);
    // Unlike the other options, this one is not restored from the last use: each opening starts
    // with it checked.
    InitBLCheck->setChecked(true);
    StoreOppCheck->setChecked(StoreOpps);
    SkipOppButton->setEnabled(false);
    SkipPolarButton->setEnabled(false);

    Iterations = 0;
    ResetCurves();
    if (OwnerFrame && OwnerFrame->RefGraph())
        ResidualGraph.CopySettings(OwnerFrame->RefGraph(), false);
}

// The two rows of edits swap roles with the type. For Type 3 the first row holds the angles, with
// two decimals, and the second the Reynolds numbers, with none; for the other types it is the
// reverse.
void BatchDlg::ShowRanges()
{
    FloatEdit *first[3] = {BatchMinEdit, BatchMaxEdit, BatchDeltaEdit};
    FloatEdit *second[3] = {SpecMinEdit, SpecMaxEdit, SpecDeltaEdit};
    const double re[3] = {ReMin, ReMax, ReDelta}, sweep[3] = {SpecMin, SpecMax, SpecDelta};
    const bool fixedAngle = Type == 3;
    for (int i = 0; i < 3; ++i) {
        first[i]->SetPrecision(fixedAngle ? 2 : 0);
        second[i]->SetPrecision(fixedAngle ? 0 : 2);
        first[i]->SetValue(fixedAngle ? sweep[i] : re[i]);
        second[i]->SetValue(fixedAngle ? re[i] : sweep[i]);
    }
}

// Takes the type from the checked button and adapts labels, edits and enabled states to it.
// InitDialog also calls it directly, after checking the button.
void BatchDlg::OnPolarType()
{
    static const char *batchLabels[4] = {"Reynolds =", "Re.sqrt(Cl) =", "Re.Cl =", "Alpha ="};
    static const char *machLabels[4] = {"Mach =", "Ma.sqrt(Cl) =", "Mach =", "Mach ="};
    for (int i = 0; i < 4; ++i)
        if (TypeRadio[i]->isChecked()) {
            Type = i;
            break;
        }
    BatchLabel->setText(tr(batchLabels[Type]));
    MachLabel->setText(tr(machLabels[Type]));
    EditListButton->setEnabled(Type != 3 && FromList);
    // At a fixed angle each polar sweeps the Reynolds number, so the choice between angle and lift
    // has no meaning: angle is selected and both buttons are locked.
    if (Type == 3) {
        AlphaRadio->setChecked(true);
        SpecLabel->setText(tr("Reynolds ="));
        AlphaRadio->setEnabled(false);
        ClRadio->setEnabled(false);
        ShowRanges();
    } else {
        AlphaRadio->setEnabled(true);
        ClRadio->setEnabled(true);
        OnAcl();
        ShowRanges();
    }
}

void BatchDlg::OnInitBL(int)
{
    InitBL = InitBLCheck->isChecked();
}

// Remembers the ranges with the step's sign set by the order of the bounds. From 10 to -5 with a
// step of 0.5, the stored step is -0.5; equal bounds also store a negative step. The Spec values
// themselves stay unchanged.
void BatchDlg::StoreRanges()
{
    if (AlphaSpec) {
        AlphaMin = SpecMin;
        AlphaMax = SpecMax;
        AlphaDelta = SpecMax > SpecMin ? std::fabs(SpecDelta) : -std::fabs(SpecDelta);
    } else {
        ClMin = SpecMin;
        ClMax = SpecMax;
        // What the run uses is remembered: the increment edit's step.
        ClDelta = SpecMax > SpecMin ? std::fabs(SpecDelta) : -std::fabs(SpecDelta);
    }
    ReDelta = ReMax > ReMin ? std::fabs(ReDelta) : -std::fabs(ReDelta);
}

// For Type 3 the Spec values are angles whatever AlphaSpec says, so they go to the angle range and
// the remembered lift range is left alone.
void BatchDlg::StoreRangesFixedAlpha()
{
    AlphaMin = SpecMin;
    AlphaMax = SpecMax;
    AlphaDelta = SpecMax > SpecMin ? std::fabs(SpecDelta) : -std::fabs(SpecDelta);
    ReDelta = ReMax > ReMin ? std::fabs(ReDelta) : -std::fabs(ReDelta);
}

// Raises both flags and returns at once. The worker notices them before its next iteration or
// point, and RunBatch then finishes on its normal path through CleanUp.
void BatchDlg::CancelRun()
{
    Feedback.skip(TaskFeedback::Skip::Series);
    Feedback.cancel();
}

// The same button starts and cancels. During a run a click only raises the cancel flag; the call
// that started the run is still inside RunBatch and does the ending itself.
void BatchDlg::OnAnalyze()
{
    if (Running) {
        Feedback.cancel();
        return;
    }
    XFoil *solver = XDirect ? XDirect->Solver() : nullptr;
    if (!solver || !CurFoil)
        return;
    // RefuseRun has to judge what the edits show now, so they are read before it. A refusal
    // returns before the log is opened or a button changed.
    ReadParams();
    if (RefuseRun())
        return;
    // Set before any work, because the dialog keeps serving clicks and keys during the run:
    // OnClose, Escape and a second click on this button all depend on it.
    Running = true;
    Feedback.reset();
    OutputText->clear();
    CloseButton->setEnabled(false);
    OpenLogFile();
    solver->logFile = LogFile;
    ReadParams();
    SetFileHeader();
    InitBL = InitBLCheck->isChecked();
    StoreOpps = StoreOppCheck->isChecked();
    if (Type == 3)
        StoreRangesFixedAlpha();
    else
        StoreRanges();
    solver->viscous = true;
    AnalyzeButton->setText(tr("Cancel"));
    SkipOppButton->setEnabled(true);
    SkipPolarButton->setEnabled(true);
    AnalyzeButton->setFocus();
    RunBatch();
}

// Makes the solver hold this foil, loading it only if it is not there already. Foils are compared
// by pointer, and a solver without nodes counts as empty. Returns false if the foil cannot be
// loaded.
bool BatchDlg::PrepareFoil(Foil *foil)
{
    XFoil &xf = *XDirect->Solver();
    if (m_SolverFoil == foil && xf.nodeCount > 0)
        return true;
    m_SolverFoil = foil;
    if (xf.LoadFoil(foil))
        return true;
    // After a failed load the solver's content belongs to no known foil; null makes the next call
    // load again, even for the foil held before.
    m_SolverFoil = nullptr;
    return false;
}

// Words the closing line. Cancellation comes first, then any computed point, where unconverged
// ones count too. The reasons appear only if nothing was computed, for example "(invalid
// conditions, skipped on request)".
QString BatchDlg::EndLine() const
{
    if (Feedback.isCanceled())
        return tr("Analysis interrupted");
    if (m_PointsComputed > 0)
        return tr("Analysis completed");
    QStringList why;
    if (m_SkippedConditions)
        why << tr("invalid conditions");
    if (m_SkippedFoils)
        why << tr("no foil to analyse");
    if (m_SkippedByUser)
        why << tr("skipped on request");
    if (why.isEmpty())
        return tr("Analysis completed: no point computed");
    return tr("Analysis completed: no point computed, every polar was skipped (%1)").arg(why.join(", "));
}

// Runs the sequence for each chosen foil and reports at the end. A foil that is gone or cannot be
// loaded is noted in the output and the log, and the list goes on with the next one.
void BatchDlg::RunBatch()
{
    XFoil &xf = *XDirect->Solver();
    m_PointsComputed = 0;
    m_SkippedConditions = m_SkippedFoils = m_SkippedByUser = false;
    AnalyzeButton->setText(tr("Cancel"));
    auto runSequence = [this]() {
        if (Type == 3)
            RunReSequence();
        else
            RunAlphaSequence();
    };
    if (CurrentFoilOnly) {
        // The current foil, also after a list run left another one in the solver.
        CurFoil = m_HomeFoil;
        if (PrepareFoil(CurFoil)) {
            xf.viscous = true;
            runSequence();
        } else {
            m_SkippedFoils = true;
            const QString line = tr("The foil %1 cannot be analysed: skipped\n").arg(CurFoil->name);
            UpdateOutput(line);
            WriteString(line);
        }
    } else {
        for (const QString &name : std::as_const(FoilNames)) {
            // Foils are looked up by name at their turn, so a name that no longer leads to a foil
            // is reported instead of used.
            Foil *foil = GetFoil(name);
            QString refused;
            if (!foil)
                refused = tr("The foil %1 is no longer in the project: skipped\n").arg(name);
            else if (!PrepareFoil(foil))
                refused = tr("The foil %1 cannot be analysed: skipped\n").arg(name);
            if (!refused.isEmpty()) {
                m_SkippedFoils = true;
                UpdateOutput(refused);
                WriteString(refused);
                continue;
            }
            CurFoil = foil;
            xf.viscous = true;
            UpdateOutput(tr("Analyzing ") + foil->name + "\n");
            runSequence();
            UpdateOutput("\n\n");
        }
        // The module's solver holds its current foil again.
        CurFoil = m_HomeFoil;
        // This also holds after a failed load, which leaves m_SolverFoil null, so the home foil is
        // loaded again in that case too.
        if (m_SolverFoil != m_HomeFoil && m_HomeFoil) {
            m_SolverFoil = m_HomeFoil;
            xf.LoadFoil(m_HomeFoil);
            xf.viscous = true;
        }
    }
    if (XDirect->IsPolarView()) {
        XDirect->BuildPolarCurves();
        XDirect->UpdateView();
    }
    // EndLine reads the cancel flag, which CleanUp resets, so the line has to be made before that
    // call.
    const QString end = EndLine();
    UpdateOutput(end);
    WriteString(end + "\n");
    CleanUp();
}

// Called on the worker: runs fn on the dialog's thread and waits for its result, which is why fn
// may capture locals by reference. Waiting residuals are queued first, so the graph has them
// before fn acts.
bool BatchDlg::OnDialogThread(const std::function<bool()> &fn)
{
    FlushResiduals();
    bool result = false;
    CallOnThreadOf(this, [&] { result = fn(); });
    return result;
}

// Runs the work on the worker thread and returns its result once it is done. For that time onPoint
// is wrapped so that each finished point adds one step of progress, on top of the one per
// iteration.
bool BatchDlg::RunOnWorker(FoilAnalysisRunner &runner, const std::function<bool()> &work)
{
    const auto onPoint = runner.onPoint;
    runner.onPoint = [&](const FoilPointResult &r) {
        const bool goOn = !onPoint || onPoint(r);
        Feedback.addProgress(1.0);
        return goOn;
    };
    ShowWarningsOnThreadOf(this, Feedback);
    bool result = false;
    RunOnWorkerThread([&] {
        result = work();
        FlushResiduals();
    });
    Feedback.warningObserver = nullptr;
    // The sequences use one runner for several polars. Without restoring the callback, wrappers
    // would pile up, count points more than once and refer to locals of calls that have returned.
    runner.onPoint = onPoint;
    return result;
}

// Called on the worker after each point. The result decides whether the sequence goes on, so only
// the waiting branch can end it; the queued branch returns true before the dialog has seen the
// point.
bool BatchDlg::PointDone(const FoilPointResult &r, QString &log, bool withText)
{
    // A failed point ends the run and a point kept as an operating point reads the whole
    // solver: both are served here while the worker waits. Any other point is only shown, and
    // its converged results go to the polar, queued.
    const auto series = TaskFeedback::Skip::Series;
    if (!r.inviscidSolved || (r.converged && StoreOpps))
        return OnDialogThread(
            [&] { return FinishPoint(r, log, withText, nullptr, Feedback.isSkipped(), Feedback.isSkipped(series)); });
    std::optional<BatchPoint> point;
    // The values are copied now, because the worker goes on to the next point and changes the
    // solver before the queued call runs.
    if (r.converged)
        point = BatchPoint::FromSolver(*XDirect->Solver());
    // The flags are taken now as well: the next point's start clears the point skip, and the
    // queued call would then report a skipped point as unconverged.
    const bool skipAsked = Feedback.isSkipped(), polarSkipped = Feedback.isSkipped(series);
    // The log is held by reference, so this call must run before the sequence that owns it
    // returns.
    PostToDialog([this, r, &log, withText, point, skipAsked, polarSkipped] {
        FinishPoint(r, log, withText, point ? &*point : nullptr, skipAsked, polarSkipped);
    });
    return true;
}

// Runs on the dialog's thread at the start of a point: empties the graph and adds the text to both
// log and output. An empty title, as in a lift sweep, leaves the former one in place.
void BatchDlg::StartPointShown(const QString &text, const QString &title, const QPoint &titlePos, QString &log)
{
    ResetCurves();
    if (!title.isEmpty())
        GraphView->SetTitle(title, titlePos);
    log += text;
    UpdateOutput(text);
    Iterations = 0;
}

// Books one finished point on the dialog's thread and gives false only when there was no inviscid
// solution. A converged point is stored and counted, an unconverged one counted but not stored, a
// skipped one neither. A null point means the solver still holds the result and can be read
// directly.
bool BatchDlg::FinishPoint(const FoilPointResult &r, QString &log, bool withText, const BatchPoint *point,
                           bool skipAsked, bool polarSkipped)
{
    if (!r.inviscidSolved) {
        const QString reason = r.failure.isEmpty() ? tr("no inviscid solution at %1").arg(r.value) : r.failure;
        const QString text = "\n" + tr("Invalid Analysis Settings") + "\n" + reason + "\n";
        // What was collected before the failure goes first, so the log keeps the run in order.
        WriteString(log);
        // The sequence writes the log again at its end; emptying it here keeps the lines just
        // written from appearing twice.
        log.clear();
        UpdateOutput(text);
        WriteString(text);
        Feedback.cancel();
        return false;
    }
    Iterations = r.iterations;
    QString text;
    if (r.converged) {
        if (withText)
            text = tr("   ...converged after %1 iterations\n").arg(Iterations);
        AddPoint(point);
        ++m_PointsComputed;
    } else if (r.skipped || skipAsked) {
        text = tr("   ...skipped after %1 iterations\n").arg(Iterations);
        // Skipping a single point is not a reason for an empty run; EndLine names the user's
        // request only when a whole polar was skipped.
        if (polarSkipped)
            m_SkippedByUser = true;
    } else {
        text = tr("   ...unconverged after %1 iterations\n").arg(Iterations);
        ++m_PointsComputed;
    }
    log += text;
    UpdateOutput(text);
    return true;
}

// Connects the runner to the dialog's flags, iteration limit and graph. The sequences add
// onPointStart and onPoint themselves. Returning false from onProgress stops the point.
void BatchDlg::SetupRunner(FoilAnalysisRunner &runner, QString &)
{
    runner.feedback = &Feedback;
    runner.iterationLimit = IterLim;
    runner.reinitAfterUnconverged = XDirect->RestartsBoundaryLayers();
    // Called on the worker: the flags are read there, the residuals queued for this thread;
    // only a restart waits for this thread, which empties the graph.
    const XFoil &xf = runner.solver();
    runner.onProgress = [this, &xf](const FoilPointProgress &p) {
        switch (p.stage) {
        case FoilPointProgress::BeforeIteration:
            return !(Feedback.isCanceled() || Feedback.isSkipped());
        case FoilPointProgress::AfterIteration:
            if (p.ok) {
                const int iteration = p.iteration;
                // Copied on the worker, since the next iteration overwrites both values before the
                // dialog draws them.
                const double rms = xf.rmsResidual, max = xf.maxResidual;
                QueueResiduals(iteration, rms, max);
            }
            Feedback.addProgress(1.0);
            return true;
        case FoilPointProgress::Retrying:
            return OnDialogThread([this] {
                ResetCurves();
                return !(Feedback.isCanceled() || Feedback.isSkipped());
            });
        default:
            return true;
        }
    };
}

// Computes one polar per Reynolds condition, each sweeping angle or lift over the Spec range. The
// text is collected in one log string and written to the file at the end, or earlier by
// FinishPoint after a failure.
void BatchDlg::RunAlphaSequence()
{
    XFoil &xf = *XDirect->Solver();
    QString log;
    const QPoint titlePos(20, ResidualGraph.GetMargin() / 2);

    struct Entry
    {
        double re, mach, ncrit;
    };
    std::vector<Entry> entries;
    // List rows bring their own Mach number and NCrit, whereas a range varies the Reynolds number
    // and repeats the dialog's single values.
    if (FromList) {
        for (int j = 0; j < ListCount(); ++j)
            entries.push_back({ReList[j], MaList[j], NcList[j]});
    } else {
        for (double re : BatchAnalysis::SweepValues(ReMin, ReMax, ReDelta))
            entries.push_back({re, Mach, NCrit});
    }

    BatchSettings settings = Settings();
    // Both the angle and the lift fields get the range shown in the dialog, so the sweep finds it
    // whichever variable it uses.
    settings.alphaMin = settings.clMin = SpecMin;
    settings.alphaMax = settings.clMax = SpecMax;
    settings.alphaDelta = settings.clDelta = SpecDelta;

    FoilAnalysisRunner runner(xf);
    SetupRunner(runner, log);
    // On the worker: the flags decide there, the dialog shows the start queued.
    runner.onPointStart = [&](FoilAnalysisRunner::Variable, double v) {
        // Refuses the point when the polar is to end. Only a skip is noted as the user's request,
        // as EndLine reports a cancellation by itself.
        if (Feedback.isCanceled() || Feedback.isSkipped(TaskFeedback::Skip::Series)) {
            const bool byUser = !Feedback.isCanceled();
            PostToDialog([this, byUser] {
                ResetCurves();
                m_SkippedByUser = m_SkippedByUser || byUser;
            });
            return false;
        }
        // A skip asked for during the last point must not carry over and end this one.
        Feedback.clearSkip(TaskFeedback::Skip::Point);
        QString text, title;
        if (AlphaSpec) {
            text = tr("Alpha = %1").arg(v, 9, 'f', 3);
            title = CurFoil->name + " / " + QString("Re=%1  /  Alpha=%2").arg(xf.reRef, 8, 'f', 0).arg(v, 5, 'f', 2)
                    + QString::fromUtf8("°");
        } else {
            text = tr("Cl = %1").arg(v, 9, 'f', 3);
        }
        PostToDialog([this, text, title, titlePos, &log] { StartPointShown(text, title, titlePos, log); });
        return true;
    };
    runner.onPoint = [&](const FoilPointResult &r) { return PointDone(r, log, true); };

    for (const Entry &e : entries) {
        // Unusable conditions cost only their own polar; the remaining entries still run.
        const QString invalid = BatchAnalysis::InvalidConditions(e.re, e.mach, e.ncrit);
        if (!invalid.isEmpty()) {
            m_SkippedConditions = true;
            const QString text = tr("Skipped: %1\n").arg(invalid);
            log += text;
            UpdateOutput(text);
            continue;
        }
        CurPolar = CreatePolar(e.re, e.mach, e.ncrit);
        if (!CurPolar)
            break;
        const QString text = conditionsLine(CurPolar->reynolds, CurPolar->mach, CurPolar->nCrit);
        log += text;
        UpdateOutput(text);
        // Skip Polar applies to one polar. Left set, the flag would make onPointStart refuse the
        // first point of this one too.
        Feedback.clearSkip(TaskFeedback::Skip::Series);
        // The worker reads a copy: this thread stores the points into the polar meanwhile.
        const Polar definition = PolarConditions::Definition(*CurPolar);
        RunOnWorker(runner, [&] {
            return BatchAnalysis::RunPolar(runner, definition, settings, [&](int) {
                return !Feedback.isCanceled() && !Feedback.isSkipped(TaskFeedback::Skip::Series);
            });
        });
        log += "\n";
        if (Feedback.isCanceled())
            break;
    }
    WriteString(log);
}

// The Type 3 run: one polar per angle, each swept over the same Reynolds numbers. Here the solver
// is set up on this thread before each worker run, and the runner receives only the values to step
// through.
void BatchDlg::RunReSequence()
{
    XFoil &xf = *XDirect->Solver();
    QString log;
    const QPoint titlePos(2 * ResidualGraph.GetMargin(), ResidualGraph.GetMargin() / 2);
    // The Reynolds range itself was checked before the run.
    const QString invalid = BatchAnalysis::InvalidConditions(PolarConditions::MinReynolds, Mach, NCrit);
    if (!invalid.isEmpty()) {
        m_SkippedConditions = true;
        const QString text = tr("Skipped: %1\n").arg(invalid);
        UpdateOutput(text);
        WriteString(text);
        return;
    }

    FoilAnalysisRunner runner(xf);
    SetupRunner(runner, log);
    // Set here before each polar's run, read by the worker: it never reads the polar, which
    // this thread fills meanwhile.
    double angle = 0.0, mach = 0.0, nCrit = 0.0;
    // On the worker: the flags decide there, the dialog shows the start queued.
    runner.onPointStart = [&](FoilAnalysisRunner::Variable, double re) {
        if (Feedback.isCanceled() || Feedback.isSkipped(TaskFeedback::Skip::Series)) {
            const bool byUser = !Feedback.isCanceled();
            PostToDialog([this, byUser] {
                ResetCurves();
                m_SkippedByUser = m_SkippedByUser || byUser;
            });
            return false;
        }
        Feedback.clearSkip(TaskFeedback::Skip::Point);
        const QString text = conditionsLine(re, mach, nCrit);
        const QString title = QString("Alpha=%1").arg(angle, 5, 'f', 2) + QString::fromUtf8("°")
                              + QString(" / Re=%1").arg(re, 8, 'f', 0);
        PostToDialog([this, text, title, titlePos, &log] { StartPointShown(text, title, titlePos, log); });
        return true;
    };
    runner.onPoint = [&](const FoilPointResult &r) { return PointDone(r, log, false); };

    // Built once and shared by all angles; values that ReynoldsUsable rejects are dropped without
    // a message.
    std::vector<double> reValues;
    for (double re : BatchAnalysis::SweepValues(ReMin, ReMax, ReDelta))
        if (PolarConditions::ReynoldsUsable(re))
            reValues.push_back(re);
    for (double a : BatchAnalysis::SweepValues(SpecMin, SpecMax, SpecDelta)) {
        if (Feedback.isCanceled())
            break;
        angle = a;
        const QString text = tr("Alpha = %1\n").arg(a, 0, 'f', 2);
        log += text;
        UpdateOutput(text);
        CurPolar = CreatePolar(a, Mach, NCrit);
        if (!CurPolar)
            break;
        xf.SetupFromPolar(CurPolar);
        mach = CurPolar->mach;
        nCrit = CurPolar->nCrit;
        xf.viscous = true;
        // The solver takes radians while the dialog works in degrees: 5 degrees becomes about
        // 0.0873.
        xf.alpha = a * Pi / 180.0;
        // With the option on, each angle starts from fresh boundary layers instead of those left
        // by the last Reynolds number of the angle before.
        if (InitBL) {
            xf.blInitialized = false;
            xf.stationsMapped = false;
        }
        Feedback.clearSkip(TaskFeedback::Skip::Series);
        RunOnWorker(runner, [&] { return runner.runSequence(FoilAnalysisRunner::Variable::Reynolds, reValues); });
        log += "\n";
        if (Feedback.isCanceled()) {
            log += tr("Analysis interrupted") + "\n";
            break;
        }
    }
    WriteString(log);
}

void BatchDlg::AddOpPoint()
{
    AddPoint(nullptr);
}

// Stores a converged point in the current polar. With StoreOpps the module takes the whole
// operating point from the solver, so the worker must be waiting; otherwise the given copy is
// used, or the solver is read if there is none.
void BatchDlg::AddPoint(const BatchPoint *point)
{
    if (!CurPolar)
        return;
    if (StoreOpps)
        XDirect->AddOpPoint(CurPolar, true);
    else
        AddToPolar(CurPolar, {point ? *point : BatchPoint::FromSolver(*XDirect->Solver())});
    if (XDirect->IsPolarView()) {
        XDirect->BuildPolarCurves();
        XDirect->UpdateView();
    }
    ResidualGraph.ResetYLimits();
}

// Empties the graph and adds the two curves in the order UpdateGraph expects: rms is curve 0, max
// is curve 1.
void BatchDlg::ResetCurves()
{
    ResidualGraph.DeleteCurves();
    CCurve *rms = ResidualGraph.AddCurve();
    CCurve *max = ResidualGraph.AddCurve();
    rms->SetCurveName("rms");
    max->SetCurveName("max");
    max->SetStyle(0);
    ResidualGraph.SetAutoX(false);
    // No more iterations than a curve holds are drawn.
    const int shown = std::clamp(IterLim, 1, CCurve::MaxPoints);
    ResidualGraph.SetXMin(0.0);
    ResidualGraph.SetXMax(shown);
    // The integer division is kept at 1 or more: a limit of 100 gives a spacing of 10, while a
    // limit of 5 would give 0.
    ResidualGraph.SetXUnit(std::max(1, shown / 10));
    ResidualGraph.SetYMin(-1.0);
    ResidualGraph.SetYMax(1.0);
    ResidualGraph.SetXOrigin(0.0);
    ResidualGraph.SetYOrigin(0.0);
}

// Queues fn behind the residuals still waiting. Otherwise those of one point could be drawn after
// StartPointShown had emptied the graph for the next.
void BatchDlg::PostToDialog(std::function<void()> fn)
{
    FlushResiduals();
    PostToThreadOf(this, std::move(fn));
}

// Called on the worker after a successful iteration. Values that are not posted at once stay in
// m_Residuals until a later call or FlushResiduals sends them.
void BatchDlg::QueueResiduals(int iteration, double rms, double max)
{
    QMutexLocker lock(&m_ResidualMutex);
    m_Residuals.push_back({iteration, rms, max});
    // One post for the residuals of many iterations, as the graph shows them no faster: a post,
    // which wakes this thread, for each would slow the run down by a tenth or more.
    if (m_DrainPending || (m_LastDrain.isValid() && m_LastDrain.elapsed() < RepaintInterval / 2))
        return;
    PostResiduals();
}

// Sends what the rate limit held back. A post already pending takes everything in the list when it
// runs, so no second one is needed.
void BatchDlg::FlushResiduals()
{
    QMutexLocker lock(&m_ResidualMutex);
    if (!m_Residuals.empty() && !m_DrainPending)
        PostResiduals();
}

// Both callers hold m_ResidualMutex, which guards the list, the pending flag and the timer set
// here.
void BatchDlg::PostResiduals()
{
    m_DrainPending = true;
    m_LastDrain.start();
    PostToThreadOf(this, [this] {
        std::vector<Residual> taken;
        {
            // List and flag change under one lock, so a value added afterwards finds no post
            // pending and can get its own. Drawing happens after the lock is released and does not
            // hold up the worker.
            QMutexLocker lock(&m_ResidualMutex);
            taken.swap(m_Residuals);
            m_DrainPending = false;
        }
        for (const Residual &r : taken)
            UpdateGraph(r.iteration, r.rms, r.max);
    });
}

void BatchDlg::UpdateGraph(int iteration)
{
    UpdateGraph(iteration, XDirect->Solver()->rmsResidual, XDirect->Solver()->maxResidual);
}

void BatchDlg::UpdateGraph(int iteration, double rmsResidual, double maxResidual)
{
    if (iteration <= 0)
        return;
    CCurve *rms = ResidualGraph.GetCurve(0);
    CCurve *max = ResidualGraph.GetCurve(1);
    // Both curves grow together or not at all, so they keep the same number of points; iterations
    // beyond a curve's capacity are not drawn.
    if (rms && max && rms->GetCount() < CCurve::MaxPoints && max->GetCount() < CCurve::MaxPoints) {
        rms->AppendPoint(iteration, rmsResidual);
        max->AppendPoint(iteration, maxResidual);
    }
    // Iterations come faster than the graph can be read; a repaint for each would cost as much
    // as the iteration itself.
    if (m_LastPaint.isValid() && m_LastPaint.elapsed() < RepaintInterval)
        return;
    m_LastPaint.start();
    GraphView->update();
}

// Returns the dialog to its idle state after a run. The solver's pointer to the log is cleared
// before the file is closed, so it does not keep a closed file.
void BatchDlg::CleanUp()
{
    ResetCurves();
    if (XDirect && XDirect->Solver())
        XDirect->Solver()->logFile = nullptr;
    CloseLogFile();
    CloseButton->setEnabled(true);
    SkipOppButton->setEnabled(false);
    SkipPolarButton->setEnabled(false);
    AnalyzeButton->setText(tr("Analyze"));
    Running = false;
    Feedback.reset();
    CloseButton->setFocus();
}

// Closing waits for the end of a run, whose calls still use this dialog. The edits are read first
// so that their values are kept.
void BatchDlg::OnClose()
{
    if (Running)
        return;
    Feedback.cancel();
    ReadParams();
    accept();
}

// Escape cancels a running batch and leaves the dialog open; when idle it rejects the dialog
// without reading the edits, unlike OnClose. Enter goes to OnReturnKey, and other keys are passed
// on.
void BatchDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        if (Running)
            CancelRun();
        else
            QDialog::reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnReturnKey();
        return;
    default:
        event->ignore();
    }
}
