#include "xfoil/XFoilTask.h"

#include "core/ThreadHandoff.h"
#include "foil/PolarConditions.h"

#include "core/TaskFeedback.h"
#include "foil/Foil.h"
#include "xfoil/XFoil.h"

#include <QCoreApplication>

XFoilTask::DoneEvent::DoneEvent(int i)
    : QEvent(DoneEventType())
    , index(i)
{
    // Made whole on the task's thread; the receiver reads it, and Qt may destroy it unread.
    ThreadHandoff::Release(this);
}

XFoilTask::DoneEvent::~DoneEvent()
{
    ThreadHandoff::Acquire(this);
}

const XFoilTask::DoneEvent *XFoilTask::DoneEvent::From(const QEvent *e)
{
    ThreadHandoff::Acquire(e);
    return e->type() == DoneEventType() ? static_cast<const DoneEvent *>(e) : nullptr;
}

QEvent::Type XFoilTask::DoneEventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

XFoilTask::XFoilTask()
    : m_solver(std::make_unique<XFoil>())
{
    setAutoDelete(false);
}

XFoilTask::~XFoilTask()
{
    ThreadHandoff::Acquire(this); // the owner destroys a task once its run has ended
}

bool XFoilTask::Bind(int index, Foil *foil, Polar *polar, const BatchSettings &settings, QObject *receiver,
                     const XFoil *settingsFrom)
{
    Index = index;
    Finished = false;
    TaskFoil = foil;
    TaskPolar = polar;
    FoilName = foil ? foil->name : QString();
    PolarName = polar ? polar->polarName : QString();
    m_settings = settings;
    m_receiver = receiver;
    Points.clear();
    Completed = false;
    Failure.clear();
    LoadError.clear();

    m_definition = polar ? PolarConditions::Definition(*polar) : Polar();

    XFoil &xf = *m_solver;
    if (settingsFrom) {
        xf.vAccel = settingsFrom->vAccel;
        xf.panelCount = settingsFrom->panelCount;
        xf.panelBunching = settingsFrom->panelBunching;
        xf.teLeDensityRatio = settingsFrom->teLeDensityRatio;
        xf.refinedLeDensityRatio = settingsFrom->refinedLeDensityRatio;
        xf.xRefinedTop1 = settingsFrom->xRefinedTop1;
        xf.xRefinedTop2 = settingsFrom->xRefinedTop2;
        xf.xRefinedBottom1 = settingsFrom->xRefinedBottom1;
        xf.xRefinedBottom2 = settingsFrom->xRefinedBottom2;
    }
    xf.logFile = nullptr; // the batch writes no solver log from its workers
    m_loaded = foil && polar && xf.LoadFoil(foil);
    if (!m_loaded)
        LoadError = !foil ? QString("the foil no longer exists")
                    : !polar ? QString("the polar no longer exists")
                             : QString("the solver cannot analyse the foil %1").arg(foil->name);
    ThreadHandoff::Release(this); // all of the above, for run() on the pool's thread
    return m_loaded;
}

void XFoilTask::run()
{
    ThreadHandoff::Acquire(this); // what Bind wrote, on the thread that started the task
    if (!TaskFeedback::Canceled(Feedback) && m_loaded && m_definition.polarType != Polar::FixedAngle) {
        FoilAnalysisRunner runner(*m_solver);
        runner.feedback = Feedback;
        runner.onPoint = [this](const FoilPointResult &r) {
            if (!r.inviscidSolved) {
                Failure = r.failure.isEmpty() ? QString("no inviscid solution at %1").arg(r.value) : r.failure;
                return false;
            }
            if (r.converged)
                Points.push_back(BatchPoint::FromSolver(*m_solver));
            return true;
        };
        Completed = BatchAnalysis::RunPolar(runner, m_definition, m_settings);
    }
    // Read before the release: once the receiver has the event, the task may be bound again.
    QObject *const receiver = m_receiver;
    const int index = Index;
    ThreadHandoff::Release(this); // Points and the outcome, for the receiver of the event
    if (receiver)
        QCoreApplication::postEvent(receiver, new DoneEvent(index));
}
