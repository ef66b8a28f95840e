/*
 * Runs a batch of foil and polar pairs in parallel on a thread pool and gathers the results in the
 * dialog's thread. LaunchTasks builds the list of pairs and a fixed set of tasks, and
 * DispatchNextPair binds a waiting pair to an idle task. Each finished task posts an event, whose
 * handler stores the points and dispatches the next pair, until the last active task leads to
 * EndRun. The pair list and the Finished flags are handled in the dialog's thread, while Feedback
 * carries the cancel request to the workers.
 */
#include "foilanalysis/BatchThreadDlg.h"

#include "foil/Foil.h"
#include "core/ThreadHandoff.h"
#include "foil/Polar.h"
#include "foilanalysis/QXDirect.h"
#include "widgets/FloatEdit.h"
#include "xfoil/XFoil.h"
#include "xfoil/XFoilTask.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTextStream>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// A value above 0 replaces the processor's ideal thread count in LaunchTasks; 0 leaves the choice
// to Qt.
int BatchThreadDlg::TaskCountOverride = 0;

BatchThreadDlg::BatchThreadDlg(QWidget *parent)
    : BatchDlgBase(parent)
{
    setWindowTitle(tr("Multi-threaded batch analysis"));
    TransitionBox->setTitle(tr("Forced Transitions"));

    UpdatePolarViewCheck = new QCheckBox(tr("Update polar view"));
    UpdatePolarViewCheck->setToolTip(tr("Update the polar graphs after the completion of each foil/polar pair"));
    OutputText->setMinimumWidth(350);

    auto *checks = new QHBoxLayout;
    checks->addWidget(InitBLCheck);
    checks->addWidget(UpdatePolarViewCheck);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(AnalyzeButton);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    buttons->addStretch(1);

    auto *left = new QVBoxLayout;
    left->addWidget(FoilBox);
    left->addWidget(VariablesBox);
    left->addWidget(TransitionBox);
    left->addWidget(RangeBox);
    left->addLayout(checks);
    left->addStretch(1);
    left->addLayout(buttons);
    auto *main = new QHBoxLayout;
    main->addLayout(left);
    main->addWidget(OutputText, 1);
    setLayout(main);

    connect(AnalyzeButton, &QPushButton::clicked, this, &BatchThreadDlg::OnAnalyze);
    connect(CloseButton, &QPushButton::clicked, this, &BatchThreadDlg::OnClose);
}

// Cancelling first keeps the wait short. The wait belongs in the destructor body, where the tasks
// and Feedback still exist.
BatchThreadDlg::~BatchThreadDlg()
{
    // No task may outlive the dialog it reports to.
    Feedback.cancel();
    m_Pool.waitForDone();
}

// From Zero applies to angle sweeps, so switching to lift clears both the flag and its box; OnAcl
// has disabled the box by then.
void BatchThreadDlg::RangeKindChanged()
{
    if (AlphaSpec) {
        SpecLabel->setText(tr("Alpha"));
    } else {
        SpecLabel->setText(tr("CL"));
        FromZero = false;
        FromZeroCheck->setChecked(false);
    }
}

void BatchThreadDlg::InitDialog()
{
    Type = 0;
    CurrentFoilRadio->setChecked(CurrentFoilOnly);
    FoilListRadio->setChecked(!CurrentFoilOnly);
    FoilListButton->setEnabled(!CurrentFoilOnly);
    if (ReMin <= 0.0)
        ReMin = std::fabs(ReDelta);
    BatchMinEdit->SetValue(ReMin);
    BatchMaxEdit->SetValue(ReMax);
    BatchDeltaEdit->SetValue(ReDelta);
    MachEdit->SetValue(Mach);
    NCritEdit->SetValue(NCrit);
    XTopEdit->SetValue(XTopTr);
    XBotEdit->SetValue(XBotTr);
    for (FloatEdit *edit : {SpecMinEdit, SpecMaxEdit, SpecDeltaEdit}) edit->SetPrecision(1);
    AlphaRadio->setChecked(AlphaSpec);
    ClRadio->setChecked(!AlphaSpec);
    // Called directly because setChecked emits toggled just when the state changes: a button
    // already in the wanted state would leave the labels and fields unfilled. OnRange below is
    // called for the same reason.
    OnAcl();
    ReListRadio->setChecked(FromList);
    RangeRadio->setChecked(!FromList);
    OnRange();
    FromZeroCheck->setChecked(FromZero);
    InitBLCheck->setChecked(true);
    UpdatePolarViewCheck->setChecked(UpdatePolarView);
}

// Also copies the range into the remembered angle or lift range, which is where Settings takes it
// from. The base method is not virtual, so OnSpecChanged in the base calls its own version and
// does this copy itself.
void BatchThreadDlg::ReadParams()
{
    BatchDlgBase::ReadParams();
    if (AlphaSpec) {
        AlphaMin = SpecMin;
        AlphaMax = SpecMax;
        AlphaDelta = SpecDelta;
    } else {
        ClMin = SpecMin;
        ClMax = SpecMax;
        ClDelta = SpecDelta;
    }
}

void BatchThreadDlg::CancelRun()
{
    Feedback.cancel();
}

// The same button starts and cancels. A refused batch returns before Running is set, so nothing
// has to be undone. InitBL must be read before LaunchTasks, which freezes the settings for the
// tasks. If the log cannot be opened, the run goes on without one.
void BatchThreadDlg::OnAnalyze()
{
    if (Running) {
        CancelRun();
        return;
    }
    ReadParams();
    if (RefuseRun())
        return;
    Feedback.reset();
    Running = true;
    OutputText->clear();
    CloseButton->setEnabled(false);
    OpenLogFile();
    ReadParams();
    SetFileHeader();
    InitBL = InitBLCheck->isChecked();
    AnalyzeButton->setFocus();
    LaunchTasks();
}

void BatchThreadDlg::LaunchTasks()
{
    AnalyzeButton->setText(tr("Cancel"));
    UpdateOutput(tr("Launching multi-threaded batch analysis\n\n"));
    if (CurrentFoilOnly && CurFoil)
        FoilNames = QStringList{CurFoil->name};
    else if (CurrentFoilOnly)
        FoilNames.clear();

    Pairs.clear();
    PairCount = 0;
    struct Entry
    {
        double re, mach, ncrit;
    };
    std::vector<Entry> entries;
    if (FromList) {
        for (int i = 0; i < ListCount(); ++i)
            entries.push_back({ReList[i], MaList[i], NcList[i]});
    } else {
        for (double re : BatchAnalysis::SweepValues(ReMin, ReMax, ReDelta))
            entries.push_back({re, Mach, NCrit});
    }
    for (const QString &name : std::as_const(FoilNames)) {
        Foil *foil = GetFoil(name);
        if (!foil) {
            UpdateOutput(tr("The foil %1 is no longer in the project: skipped\n").arg(name));
            continue;
        }
        // Crosses each foil with each set of conditions: 2 foils and 3 list entries give up to 6
        // pairs, fewer when conditions are invalid or no polar can be had. Polars are found or
        // created here, before a worker starts, so the project is not changed from the pool.
        for (const Entry &e : entries) {
            const QString invalid = BatchAnalysis::InvalidConditions(e.re, e.mach, e.ncrit);
            if (!invalid.isEmpty()) {
                UpdateOutput(tr("%1: skipped, %2\n").arg(foil->name, invalid));
                continue;
            }
            Polar *polar = CreatePolar(foil, e.re, e.mach, e.ncrit);
            if (!polar)
                continue;
            Pairs.push_back({foil, polar});
            ++PairCount;
        }
    }
    UpdateOutput(tr("Found %1 foil/polar pairs to analyze\n").arg(PairCount));

    TaskCount = TaskCountOverride > 0 ? TaskCountOverride : QThread::idealThreadCount();
    TaskCount = std::max(1, TaskCount);
    m_Pool.setMaxThreadCount(TaskCount);
    Tasks.clear();
    for (int i = 0; i < TaskCount; ++i) {
        Tasks.push_back(std::make_unique<XFoilTask>());
        Tasks.back()->Feedback = &Feedback;
    }
    // Copied once, so that every pair of the run is analysed with the same settings.
    m_RunSettings = Settings();
    UpdateOutput(tr("Using %1 threads\n\n").arg(TaskCount));

    // With no pair no task would start, and no completion event would ever arrive to end the run.
    if (Pairs.empty()) {
        EndRun();
        return;
    }
    // Each call starts at most one task. With 3 pairs and 8 tasks, three calls start work and the
    // other five return, leaving those tasks marked Finished so that they do not hold up the end
    // of the run.
    for (int i = 0; i < TaskCount; ++i)
        DispatchNextPair();
}

void BatchThreadDlg::DispatchNextPair()
{
    if (Pairs.empty() || Feedback.isCanceled())
        return;
    // Finished doubles as the idle mark: a new task must start out with it set, and Bind must
    // clear it, or the next call would pick the same task again.
    auto idle = std::find_if(Tasks.begin(), Tasks.end(), [](const auto &t) { return t->Finished; });
    if (idle == Tasks.end())
        return;
    XFoilTask &task = **idle;
    // Pairs are taken from the back, so the last foil and its last conditions start first.
    const FoilPolarPair pair = Pairs.back();
    Pairs.pop_back();
    const XFoil *settingsFrom = XDirect ? XDirect->Solver() : nullptr;
    // The task's position in Tasks is the index its completion event brings back to TaskDone.
    task.Bind(int(idle - Tasks.begin()), pair.foil, pair.polar, m_RunSettings, this, settingsFrom);
    UpdateOutput(tr("Starting ") + pair.foil->name + " / " + pair.polar->polarName + "\n");
    if (!task.LoadError.isEmpty())
        UpdateOutput("   " + task.LoadError + "\n");
    // Started even after a load error, because its completion is what moves the run on. Tasks owns
    // the object, so the pool must not delete it after the run.
    m_Pool.start(&task, 0);
}

// Qt delivers posted events in the thread of the receiver, so TaskDone can use widgets and Pairs
// without a lock.
bool BatchThreadDlg::event(QEvent *e)
{
    if (const auto *done = XFoilTask::DoneEvent::From(e)) {
        TaskDone(done->index);
        return true;
    }
    return BatchDlgBase::event(e);
}

void BatchThreadDlg::TaskDone(int index)
{
    if (index < 0 || index >= int(Tasks.size()) || Tasks[std::size_t(index)]->Finished)
        return; // not a task of this run
    XFoilTask &task = *Tasks[std::size_t(index)];
    ThreadHandoff::Acquire(&task); // what run() wrote before posting its event
    // The worker is done with Points: they enter the project's polar here, in the GUI thread.
    if (task.TaskPolar)
        AddToPolar(task.TaskPolar, task.Points);
    QString line = tr("   ...Finished ") + task.FoilName + " / " + task.PolarName + "\n";
    if (!task.Failure.isEmpty())
        line = tr("   ...Stopped %1 / %2: %3\n").arg(task.FoilName, task.PolarName, task.Failure);
    UpdateOutput(line);
    // Set after the points have been stored, since from here on the task may be bound to another
    // pair. Points computed before a cancel are kept as well.
    task.Finished = true;

    if (UpdatePolarViewCheck->isChecked() && XDirect) {
        XDirect->BuildPolarCurves();
        XDirect->UpdateView();
    }
    if (Pairs.empty() || Feedback.isCanceled()) {
        // The last task to report ends the run. If four are active when the user cancels, the
        // first three completions return here and the fourth goes on to EndRun.
        if (std::any_of(Tasks.begin(), Tasks.end(), [](const auto &t) { return !t->Finished; }))
            return;
        // EndRun destroys the tasks, so the reference held here is dead afterwards and the method
        // has to return at once.
        EndRun();
        return;
    }
    DispatchNextPair();
}

void BatchThreadDlg::EndRun()
{
    // A task posts its event from within run(), so it may still be returning when the event is
    // handled. The pool has to be idle before the tasks are destroyed.
    m_Pool.waitForDone();
    Tasks.clear();
    // The outcome must be read before CleanUp, which resets Feedback.
    UpdateOutput(Feedback.isCanceled() ? "\n_____Analysis cancelled_____\n" : "\n_____Analysis completed_____\n");
    CleanUp();
    if (XDirect && XDirect->IsPolarView()) {
        XDirect->BuildPolarCurves();
        XDirect->UpdateView();
    }
}

void BatchThreadDlg::CleanUp()
{
    if (LogFile && LogFile->isOpen()) {
        // The log receives the complete output text after its header. The stream's scope ends
        // before CloseLogFile, so its buffer reaches the file while it is still open.
        QTextStream out(LogFile);
        out << OutputText->toPlainText();
    }
    CloseLogFile();
    CloseButton->setEnabled(true);
    AnalyzeButton->setText(tr("Analyze"));
    Running = false;
    Feedback.reset();
    CloseButton->setFocus();
}

// Ends a run synchronously, blocking the dialog's thread until the workers have stopped. Since
// Feedback is cancelled, the completions handled here dispatch no further pairs.
void BatchThreadDlg::StopAndWait()
{
    if (!Running)
        return;
    CancelRun();
    m_Pool.waitForDone();
    // Every task has posted its completion by now.
    QCoreApplication::sendPostedEvents(this, XFoilTask::DoneEventType());
    // Handling the last completion normally ends the run already; this covers a run that is still
    // marked as running afterwards.
    if (Running)
        EndRun();
}

void BatchThreadDlg::OnClose()
{
    UpdatePolarView = UpdatePolarViewCheck->isChecked();
    StopAndWait();
    // Takes over the fields as they stand, so that the members hold the user's last entries when
    // the dialog is accepted.
    ReadParams();
    accept();
}

// Calls QDialog directly, because the base version ignores the event during a run, whereas here
// the run has ended by this point.
void BatchThreadDlg::closeEvent(QCloseEvent *event)
{
    StopAndWait();
    QDialog::closeEvent(event);
}

void BatchThreadDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // During a run Escape goes to OnAnalyze, which cancels and leaves the dialog open; when
        // idle it closes with the fields taken over, instead of rejecting the dialog.
        if (Running)
            OnAnalyze();
        else
            OnClose();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnReturnKey();
        return;
    default:
        event->ignore();
    }
}
