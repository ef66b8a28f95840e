// The polar view at its heaviest: 20 polars of 1000 points in four graphs. Times the curve
// build and a paint of the four graphs with their legend into an 1600 x 1000 image; prints
// medians and the machine's load.

#include "core/OutputSettings.h"
#include "graph/QGraph.h"
#include "plane/WPolar.h"
#include "planemodule/WingViewData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Times the polar graphs through the WingView functions alone, with no module, project or window.
// The polars are made in memory and four graphs get their variable pairs; each repetition then
// rebuilds the curves from the polars and paints graphs and legend into one image. Build and paint
// are sampled separately, and the last painted image can be saved to a path given as argument.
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
    std::vector<std::unique_ptr<WPolar>> owned;
    QList<WPolar *> polars;
    for (int k = 0; k < 20; ++k) {
        auto p = std::make_unique<WPolar>();
        p->ufoName = QString("Wing %1").arg(k / 5);
        p->polarName = QString("Polar %1").arg(k);
        p->color = QColor::fromHsv(k * 17, 200, 200);
        for (int i = 0; i < 1000; ++i) {
            const double a = -5.0 + i * 0.015;
            p->AddPoint(a, 0.1 * a, 0.01 + 0.001 * a * a, 0.008, 0.0, -0.02, 0.0, 0.0, 0.0, 0.0, 0.0, 10.0, 0.05);
        }
        // The list holds plain pointers while the vector below keeps ownership. Moving the
        // unique_ptr does not move the polar, so the pointer stays valid as long as the vector
        // lives.
        polars.append(p.get());
        owned.push_back(std::move(p));
    }
    QGraph graphs[4];
    const int vars[4][2] = {{4, 1}, {0, 1}, {0, 5}, {0, 12}};
    // The curve build takes an array of base pointers; the QGraph array cannot stand in for it, so
    // each element's address is stored.
    Graph *g[4];
    for (int i = 0; i < 4; ++i) {
        graphs[i].SetXVariable(vars[i][0]);
        graphs[i].SetYVariable(vars[i][1]);
        g[i] = &graphs[i];
    }
    OutputSettings units;
    WingView::Highlight highlight;
    highlight.on = true;
    highlight.alpha = 2.0;
    // These names must match a polar made above; they pick the first one, k = 0.
    highlight.ufoName = "Wing 0";
    highlight.polarName = "Polar 0";

    std::vector<double> buildMs, paintMs;
    QImage img(1600, 1000, QImage::Format_RGB32);
    const QRect client(0, 0, 1600, 1000);
    // The legend gets the wing names separately, so they have to repeat the four names that k / 5
    // gave the polars.
    QStringList names;
    for (int k = 0; k < 4; ++k)
        names << QString("Wing %1").arg(k);
    for (int rep = 0; rep < 15; ++rep) {
        QElapsedTimer t;
        t.start();
        WingView::BuildWPolarCurves(g, polars, WingView::TypeFilter(), units, highlight);
        buildMs.push_back(t.nsecsElapsed() * 1e-6);

        t.restart();
        QPainter painter(&img);
        // A new QImage has undefined pixels and later repetitions find the previous picture, so
        // each paint starts by clearing to white.
        painter.fillRect(client, Qt::white);
        for (int i = 0; i < 4; ++i)
            graphs[i].DrawGraphInRect(WingView::PolarRect(client, 4, i), painter);
        // The legend starts at x = 1120 + 10 = 1130, in the right-hand 30 % of the image.
        WingView::PaintWPolarLegend(painter, int(0.7 * 1600) + 10, 10, 999, names, polars, WingView::TypeFilter(),
                                    false, Qt::black, Qt::white);
        painter.end();
        paintMs.push_back(t.nsecsElapsed() * 1e-6);
    }
    std::printf("BuildWPolarCurves, 4 graphs x 20 polars x 1000 points: median %.2f ms\n", median(buildMs));
    std::printf("paint of the four polar graphs and legend, 1600 x 1000: median %.2f ms\n", median(paintMs));
    std::printf("load: %s\n", qPrintable(load()));
    if (argc > 1)
        img.save(argv[1]);
    return 0;
}
