// The two foil batches on 3 foils x 16 Reynolds numbers, alpha -4..12 step 0.5: wall time and
// throughput of the multi-threaded batch at 1, 2, 4 and 8 tasks against the sequential batch,
// whether their polars agree bit for bit, peak memory, the largest gap between ticks of a 10 ms
// GUI timer during each run (with and without "Update polar view"), and the time from Cancel
// to the run's last line. Usage: foilanalysis_bench_batch [repeats]
#include "foil/Foil.h"
#include "foil/Polar.h"
#include "foilanalysis/BatchDlg.h"
#include "foilanalysis/BatchThreadDlg.h"
#include "foilanalysis/QXDirect.h"
#include "project/Project.h"
#include "project/ProjectFile.h"
#include "core/WarningSink.h"
#include "xfoil/XFoil.h"

#include <QCheckBox>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTextEdit>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

// Result of one measure() call: the wall time of the whole run in seconds, and the longest wait
// between two timer ticks in milliseconds. A GUI thread that stays responsive shows a gap near the
// timer's 10 ms interval.
struct Run
{
    double seconds = 0, maxGapMs = 0;
};

// Takes its argument by value, so sorting leaves the caller's samples in run order. With an even
// count it returns the upper of the two middle values: of four samples, the third smallest. An
// empty list gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Reads the kernel's high-water mark of resident memory. It covers the whole life of the process,
// so a call at the end of main reports the peak over all runs together, not that of the last one.
// Returns -1 where the file can't be opened or has no such line.
long peakRssKb()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Runs work while a 10 ms timer ticks; work returns once the run has started, done() says
// whether it has ended.
Run measure(const std::function<void()> &start, const std::function<bool()> &done)
{
    Run r;
    QElapsedTimer clock, gap;
    QTimer tick;
    tick.setInterval(10);
    // The handler runs only when the event loop gets control, so any stretch in which the GUI
    // thread is busy shows up as a longer gap. Restarting the clock here makes each gap count from
    // the previous tick.
    QObject::connect(&tick, &QTimer::timeout, [&]() {
        r.maxGapMs = std::max(r.maxGapMs, gap.nsecsElapsed() * 1e-6);
        gap.start();
    });
    clock.start();
    // Started before the work, so a start() that blocks is counted in the first gap.
    gap.start();
    tick.start();
    start();
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    r.seconds = clock.nsecsElapsed() * 1e-9;
    return r;
}

using Columns = std::vector<QList<double>>;

} // namespace

// The sequential batch runs first because its polars are the reference that every threaded run is
// compared with. The threaded runs at one task then give the throughput on which the efficiencies
// are based, and the two cancel timings come last.
int main(int argc, char **argv)
{
    // Has to happen before QApplication is constructed, which is when Qt picks its platform
    // plugin. A value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    WarningSink::setHandler(WarningSink::printToStderr);
    // A missing, non-numeric, zero or negative argument gives one repeat.
    const int repeats = argc > 1 ? std::max(1, atoi(argv[1])) : 1;

    // The batches store their polars through the project, as in the window.
    Project project;
    QList<Foil *> foils;
    for (const char *name : {"naca0012.dat", "naca2412.dat", "naca4415.dat"}) {
        QFile file(QString(PLUMO_BENCH_DATA) + "/" + name);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return 1;
        QTextStream in(&file);
        QString error;
        Foil *foil = ProjectFile::ReadFoilFile(in, error);
        if (!foil) {
            std::fprintf(stderr, "%s: %s\n", name, qPrintable(error));
            return 1;
        }
        foils.append(project.AddFoil(foil));
    }
    QXDirect xdirect;
    xdirect.SetProject(&project);
    // A reference to the project's own list, not a copy: the lambdas below see the polars each
    // batch adds and deletes.
    const QList<Polar *> &polars = project.polars();
    xdirect.SetPolarView(false);
    const QStringList names{foils[0]->name, foils[1]->name, foils[2]->name};

    // Every run starts from an empty project, so that polars left by the run before can't be taken
    // for its results.
    auto clearPolars = [&]() {
        while (!polars.isEmpty()) project.DeletePolar(polars.first());
    };
    // Shared by both dialogs so that they do the same work. From 100000 to 850000 in steps of
    // 50000 makes 16 Reynolds numbers, and three foils make the 48 pairs used in the throughput
    // figures. Alpha from -4 to 12 in steps of 0.5 makes 33 angles per pair.
    auto setUp = [&](BatchDlgBase &d, double reMax) {
        d.XDirect = &xdirect;
        d.CurFoil = foils[0];
        d.ReMin = 100000;
        d.ReMax = reMax;
        d.ReDelta = 50000;
        d.AlphaMin = -4;
        d.AlphaMax = 12;
        d.AlphaDelta = 0.5;
        d.IterLim = 100;
    };
    // Copies the result columns out of the project, so they outlive clearPolars(). The map sorts
    // by foil and polar name, so the order in which threads finish has no effect on the
    // comparison.
    auto snapshot = [&]() {
        std::map<QString, Columns> m;
        for (const Polar *p : polars)
            m[p->foilName + "/" + p->polarName] = {p->alpha, p->cl, p->cd, p->cdp, p->cm, p->xtr1, p->xtr2,
                                                   p->hMom, p->cpMin, p->re, p->xcp};
        return m;
    };

    std::printf("3 foils x 16 Re (100000..850000), alpha -4..12 step 0.5; ideal threads %d; median of %d\n",
                QThread::idealThreadCount(), repeats);

    // Sequential baseline.
    std::vector<double> seqTimes, seqGaps;
    std::map<QString, Columns> reference;
    for (int k = 0; k < repeats; ++k) {
        clearPolars();
        xdirect.Solver()->LoadFoil(foils[0]);
        BatchDlg dlg;
        dlg.CurrentFoilOnly = false;
        setUp(dlg, 850000);
        dlg.InitDialog();
        dlg.FoilNames = names;
        bool ended = false;
        // OnAnalyze() returns only when the sequential batch is over. Posting it lets start()
        // return at once, and the batch then runs inside the processEvents() call of measure().
        const Run r = measure([&]() { QTimer::singleShot(0, [&]() { dlg.OnAnalyze(); ended = true; }); },
                              [&]() { return ended; });
        seqTimes.push_back(r.seconds);
        seqGaps.push_back(r.maxGapMs);
        // Only the last repeat's snapshot is kept as the reference.
        reference = snapshot();
    }
    int points = 0;
    for (const Polar *p : polars)
        points += int(p->alpha.size());
    std::printf("sequential        %8.2f s  %6.2f pairs/s  largest GUI gap %6.1f ms  (%d polars, %d points)\n",
                median(seqTimes), 48 / median(seqTimes), median(seqGaps), int(polars.size()), points);

    double oneTask = 0;
    for (bool updateView : {false, true}) {
        xdirect.SetPolarView(updateView);
        for (int tasks : {1, 2, 4, 8}) {
            // The view update is measured at 8 tasks only. Its efficiency still uses the one-task
            // figure from the pass without the view, which comes first.
            if (updateView && tasks != 8)
                continue;
            std::vector<double> times, gaps;
            bool identical = true;
            for (int k = 0; k < repeats; ++k) {
                clearPolars();
                BatchThreadDlg::TaskCountOverride = tasks;
                BatchThreadDlg dlg;
                dlg.CurrentFoilOnly = false;
                setUp(dlg, 850000);
                dlg.InitDialog();
                dlg.UpdatePolarViewCheck->setChecked(updateView);
                dlg.FoilNames = names;
                // Here OnAnalyze() returns while the tasks are still working, so the end is read
                // from IsRunning().
                const Run r = measure([&]() { dlg.OnAnalyze(); }, [&]() { return !dlg.IsRunning(); });
                times.push_back(r.seconds);
                gaps.push_back(r.maxGapMs);
                // Exact equality of every double: a difference in the last bit counts as
                // different, and one such run marks the whole row.
                identical = identical && snapshot() == reference;
            }
            const double t = median(times);
            if (tasks == 1)
                oneTask = 48 / t;
            // Efficiency is this figure over the task count times the one-task figure. If one task
            // takes 48 s (1 pair/s) and eight take 8 s (6 pairs/s), it is 6 / 8 = 0.75.
            const double throughput = 48 / t;
            std::printf("%d task%s%s %8.2f s  %6.2f pairs/s  efficiency %5.2f  largest GUI gap %6.1f ms  %s\n",
                        tasks, tasks == 1 ? " " : "s", updateView ? " +view" : "       ", t, throughput,
                        oneTask > 0 ? throughput / (tasks * oneTask) : 0.0, median(gaps),
                        identical ? "identical to sequential" : "DIFFERENT from sequential");
        }
    }
    // The cancel timings below run without view updates.
    xdirect.SetPolarView(false);

    // Cancel to the end line, both batches, two seconds into a run.
    {
        clearPolars();
        BatchThreadDlg::TaskCountOverride = 8;
        BatchThreadDlg dlg;
        dlg.CurrentFoilOnly = false;
        setUp(dlg, 850000);
        dlg.InitDialog();
        dlg.FoilNames = names;
        QElapsedTimer since;
        double latency = -1;
        measure(
            [&]() {
                dlg.OnAnalyze();
                QTimer::singleShot(2000, [&]() {
                    since.start();
                    // The button that starts an analysis also cancels a running one.
                    dlg.AnalyzeButton->click();
                });
            },
            [&]() {
                if (dlg.IsRunning())
                    return false;
                // The clock is valid only once the click has happened; a run that ended earlier
                // reports -1.
                latency = since.isValid() ? since.nsecsElapsed() * 1e-6 : -1;
                return true;
            });
        std::printf("cancel, 8 tasks   %8.1f ms to \"_____Analysis cancelled_____\"\n", latency);
    }
    {
        clearPolars();
        xdirect.Solver()->LoadFoil(foils[0]);
        BatchDlg dlg;
        dlg.CurrentFoilOnly = false;
        setUp(dlg, 850000);
        dlg.InitDialog();
        dlg.FoilNames = names;
        QElapsedTimer since;
        bool ended = false;
        double latency = -1;
        measure(
            [&]() {
                // Queued before the batch starts, since OnAnalyze() blocks. It fires from the
                // events the batch processes while it runs.
                QTimer::singleShot(2000, [&]() {
                    since.start();
                    dlg.AnalyzeButton->click();
                });
                QTimer::singleShot(0, [&]() {
                    dlg.OnAnalyze();
                    // -1: the batch ended before the cancel.
                    latency = since.isValid() ? since.nsecsElapsed() * 1e-6 : -1;
                    ended = true;
                });
            },
            [&]() { return ended; });
        std::printf("cancel, sequential %7.1f ms to \"Analysis interrupted\"\n", latency);
    }
    std::printf("peak RSS          %8ld kB\n", peakRssKb());
    clearPolars();
    return 0;
}
