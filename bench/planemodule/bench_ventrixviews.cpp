// The module's polar view at its heaviest, as the window paints it: 20 polars of 1000 points in
// the four polar graphs of a 1600 x 1000 view. Times QVentrix::BuildWPolarCurves and
// QVentrix::Paint2DView (graphs and legend); prints medians and the machine's load.
// Usage: QT_QPA_PLATFORM=offscreen planemodule_bench_ventrixviews [image.png]

#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "project/Project.h"
#include "planemodule/QVentrix.h"
#include "../../tests/planemodule/VentrixEdits.h"
#include "resources/Resources.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Times the polar view as the module itself builds and paints it, into an image instead of a
// window. Wings and polars go into a project, the module is attached to a plain widget of the
// window's size, and the four-graph layout is settled before the timing starts. Each repetition
// then rebuilds the curves and paints them, with a separate sample for each step.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

QString load()
{
    QFile f("/proc/loadavg");
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString("?");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    PlumoResources::init();
    Project project;
    for (int k = 0; k < 4; ++k) {
        auto *w = new Wing;
        w->name = QString("Wing %1").arg(k);
        project.InsertWing(w);
    }
    for (int k = 0; k < 20; ++k) {
        auto *p = new WPolar;
        // Integer division gives each wing five polars: 0 to 4 belong to Wing 0, 15 to 19 to Wing
        // 3. The names must match those of the wings inserted above.
        p->ufoName = QString("Wing %1").arg(k / 5);
        p->polarName = QString("Polar %1").arg(k);
        // The largest hue is 19 * 17 = 323, within the 0 to 359 that QColor accepts.
        p->color = QColor::fromHsv(k * 17, 200, 200);
        for (int i = 0; i < 1000; ++i) {
            // The angle runs from -5 to 9.985 in steps of 0.015; at -5 the next line gives -0.5
            // and 0.035 as its second and third values.
            const double a = -5.0 + i * 0.015;
            p->AddPoint(a, 0.1 * a, 0.01 + 0.001 * a * a, 0.008, 0.0, -0.02, 0.0, 0.0, 0.0, 0.0, 0.0, 10.0, 0.05);
        }
        project.InsertWPolar(p);
    }
    QWidget client; // the window's 2-D view
    client.resize(1600, 1000);
    auto module = std::make_unique<QVentrix>();
    QVentrix &v = *module;
    v.AttachViews(&client, nullptr, nullptr);
    v.SetProject(&project);
    v.selection().set<Wing>(project.wings().first());
    showView(v, QVentrix::PolarView);
    v.OnFourGraphs();
    v.InvalidateLayout();
    v.LayoutGraphs();

    std::vector<double> buildMs, paintMs;
    QImage img(1600, 1000, QImage::Format_RGB32);
    for (int rep = 0; rep < 15; ++rep) {
        QElapsedTimer t;
        t.start();
        v.BuildWPolarCurves();
        buildMs.push_back(t.nsecsElapsed() * 1e-6);
        t.restart();
        QPainter painter(&img);
        v.Paint2DView(painter);
        // Ending the painter completes the drawing before the clock is read and frees the image
        // for the next repetition's painter.
        painter.end();
        paintMs.push_back(t.nsecsElapsed() * 1e-6);
    }
    std::printf("QVentrix::BuildWPolarCurves, 4 graphs x 20 polars x 1000 points: median %.2f ms\n", median(buildMs));
    std::printf("QVentrix::Paint2DView, four polar graphs and legend, 1600 x 1000: median %.2f ms\n", median(paintMs));
    std::printf("load: %s\n", qPrintable(load()));
    if (argc > 1)
        img.save(argv[1]);
    // The module goes while the widget, the project and the application it was given are still
    // alive.
    module.reset();
    return 0;
}
