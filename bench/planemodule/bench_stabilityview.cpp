// The stability view's work per user action and per animation tick: a free and a forced time
// response of 1000 points, the root locus of 20 stability polars of 1000 points, one eigenmode
// frame, one operating-point animation tick over 1000 points of the 3-D view (module side: the
// walk, the current point and the stale lists; the list rebuild itself is the 3-D scene's), and a
// paint of the four time graphs into a 1600 x 1000 image. Prints medians and the machine's load.
// Usage: QT_QPA_PLATFORM=offscreen planemodule_bench_stabilityview [repeats] (default 50)

#include "../../tests/project/ProjectFixture.h"

#include "graph/CCurve.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/QVentrix.h"
#include "../../tests/planemodule/VentrixEdits.h"
#include "planemodule/StabViewDlg.h"
#include "resources/Resources.h"
#include "widgets/FloatEdit.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRadioButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double medianMs(int repeats, const std::function<void()> &work)
{
    std::vector<double> t;
    for (int i = 0; i < repeats; ++i) {
        const auto t0 = Clock::now();
        work();
        t.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

QString load()
{
    QFile f("/proc/loadavg");
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(' ', 0, 2) : QString("?");
}

void fillModes(WOpp &o)
{
    const std::complex<double> l[8] = {{-2.0, 3.0}, {-2.0, -3.0}, {-0.01, 0.5}, {-0.01, -0.5},
                                       {-8.0, 0.0}, {-0.3, 2.5}, {-0.3, -2.5}, {0.02, 0.0}};
    for (int k = 0; k < 8; ++k) {
        o.EigenValue[k] = l[k];
        for (int j = 0; j < 4; ++j) o.EigenVector[k][j] = std::complex<double>(j == k % 4 ? 1.0 : 0.1 * (j + 1), 0.05 * k);
    }
    for (int i = 0; i < 4; ++i) {
        o.ALong[i][i] = o.ALat[i][i] = -0.5 - i;
        o.BLong[i] = o.BLat[i] = 1.0;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    PlumoResources::init();
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;

    auto module = std::make_unique<QVentrix>();
    QVentrix &v = *module;
    auto panel = std::make_unique<StabViewDlg>(nullptr, nullptr, module.get());
    module->AttachViews(nullptr, nullptr, panel.get());

    // The points are keyed closer than a file's points may be: the lists are filled as they stand.
    Project project;
    auto *wing = new Wing;
    wing->name = "Bench";
    wing->planformSpan = 2.5;
    wing->MAC = 0.22;
    ProjectFixture::wings(project) << wing;
    QList<WPolar *> &polars = ProjectFixture::wpolars(project);
    for (int p = 0; p < 20; ++p) {
        auto *polar = new WPolar;
        polar->ufoName = "Bench";
        polar->polarName = QString("Stab %1").arg(p);
        polar->polarType = WPolar::Stability;
        polar->showPoints = true;
        for (int i = 0; i < 1000; ++i) {
            polar->Ctrl << i * 0.001;
            for (int m = 0; m < 8; ++m) polar->eigenvalues[m][i] = std::complex<double>(-1.0 - 0.001 * i, m + 0.002 * i);
        }
        polars << polar;
    }
    QList<WOpp *> &wopps = ProjectFixture::wopps(project);
    for (int i = 0; i < 1000; ++i) {
        auto *o = new WOpp;
        o->WingName = "Bench";
        o->PolarName = "Stab 0";
        o->PolarType = WPolar::Stability;
        o->QInf = 15.0;
        o->Alpha = i * 0.01;
        o->Ctrl = i * 0.001;
        fillModes(*o);
        wopps << o;
    }
    v.SetProject(&project);
    v.selection().set<Wing>(wing);
    v.selection().set<WPolar>(polars[0]);
    v.selection().set<WOpp>(wopps[500]);
    showView(v, QVentrix::StabilityView, QVentrix::TimeResponse);
    panel->RefreshControls();
    panel->pDeltatEdit->SetValue(0.01);
    panel->pTotalTimeEdit->SetValue(10.0);
    panel->OnAddCurve();

    panel->pInitCondRadio->setChecked(true); // the response kinds as the panel's radios give them
    panel->OnResponseType();
    const double freeMs = medianMs(repeats, [&] { v.BuildStabilityCurves(); });
    const int freePoints = v.TimeRespGraph[0].GetCurve(0)->GetCount();
    panel->pForcedRadio->setChecked(true);
    panel->OnResponseType();
    const double forcedMs = medianMs(repeats, [&] { v.BuildStabilityCurves(); });
    const int forcedPoints = v.TimeRespGraph[0].GetCurve(0)->GetCount();

    QImage image(1600, 1000, QImage::Format_RGB32);
    const double paintMs = medianMs(repeats, [&] {
        QPainter painter(&image);
        v.PaintStabilityView(painter, image.rect());
    });

    showView(v, QVentrix::StabilityView, QVentrix::RootLocus);
    const double rootLocusMs = medianMs(repeats, [&] { v.BuildStabilityCurves(); });

    showView(v, QVentrix::StabilityView, QVentrix::Mode3D);
    panel->RefreshControls();
    const double modeMs = medianMs(repeats * 20, [&] { v.AnimateModeFrame(true); });

    // The 3-D view's tick (no tool bar here, so no combo box to follow).
    showView(v, QVentrix::View3D);
    v.selection().wpolar()->polarType = WPolar::FixedSpeed;
    const double tickMs = medianMs(repeats * 20, [&] { v.OnAnimateWOppSingle(); });

    std::printf("load %s\n", qPrintable(load()));
    std::printf("free response, %d points      median %.3f ms\n", freePoints, freeMs);
    std::printf("forced response, %d points    median %.3f ms\n", forcedPoints, forcedMs);
    std::printf("four time graphs, 1600x1000     median %.3f ms\n", paintMs);
    std::printf("root locus, 20 polars x 1000    median %.3f ms\n", rootLocusMs);
    std::printf("eigenmode frame                 median %.4f ms\n", modeMs);
    std::printf("operating-point tick, 1000 pts  median %.4f ms\n", tickMs);

    panel.reset();
    module.reset();
    return 0;
}
