// Repaint cost of the foil analysis views, which every drag and wheel step pays: the polar view
// with all five graphs over 20 polars of 30 points, and the operating-point view with the Cp
// graph, the boundary layer and the pressure arrows, each painted into a 1280x800 image.
//   ./bench/foilanalysis/foilanalysis_bench_xdirectpaint [image.png]   (the image: the last view)

#include "foil/Foil.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "foilanalysis/QXDirect.h"
#include "project/Project.h"
#include "widgets/ModuleHost.h"
#include "xfoil/XFoil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

static double medianMs(QXDirect &xd, int runs)
{
    QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QPainter painter(&image);
        QElapsedTimer clock;
        clock.start();
        xd.PaintView(painter);
        times.push_back(clock.nsecsElapsed() * 1e-6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);

    auto solver = std::make_unique<XFoil>();
    solver->NACA4(2412, 100);
    // The module reads its objects from a project, as in the window.
    Project project;
    auto *stored = new Foil;
    Foil &foil = *stored;
    foil.name = "NACA 2412";
    foil.n = foil.nb = solver->bufferCount;
    for (int i = 0; i < foil.n; ++i) {
        foil.x[i] = foil.xb[i] = solver->xBuffer[i + 1];
        foil.y[i] = foil.yb[i] = solver->yBuffer[i + 1];
    }
    foil.InitGeometry();
    solver.reset();

    project.AddFoil(stored);
    QList<Polar *> polars;
    for (int p = 0; p < 20; ++p) {
        auto *polar = new Polar;
        polar->foilName = foil.name;
        polar->polarName = QString("T1_Re%1").arg(0.1 + 0.05 * p, 0, 'f', 3);
        polar->reynolds = 100000 + 50000 * p;
        polar->color = QColor::fromHsv(p * 17 % 360, 200, 230);
        for (int k = 0; k < 30; ++k) {
            const double a = -4.0 + 0.5 * k;
            polar->InsertResult(a, 0.008 + 0.0003 * a * a + 0.0001 * p, 0.004, 0.25 + 0.1 * a, -0.05 + 0.001 * a,
                                0.6 - 0.02 * a, 0.9, 0, -1 - 0.1 * a, polar->reynolds, 0.25);
        }
        polars << project.AddPolar(polar);
    }
    auto *opp = new OpPoint;
    opp->foilName = foil.name;
    opp->polarName = polars.first()->polarName;
    opp->reynolds = 100000;
    opp->alpha = 4.0;
    opp->viscous = opp->hasBL = true;
    opp->n = foil.n;
    for (int i = 0; i < opp->n; ++i) {
        opp->x[i] = foil.x[i];
        opp->y[i] = foil.y[i];
        opp->cpv[i] = opp->cpi[i] = 1.0 - 4.0 * std::sin(3.14159 * foil.x[i]) * (foil.y[i] > 0 ? 1.0 : 0.3);
        opp->blX[i] = foil.x[i];
        opp->blY[i] = foil.y[i] * 1.1;
    }
    opp->wakeTopCount = opp->wakeBottomCount = 30;
    for (int i = 0; i < 30; ++i) {
        opp->wakeTopX[i] = opp->wakeBottomX[i] = 1.0 + 0.05 * i;
        opp->wakeTopY[i] = 0.005;
        opp->wakeBottomY[i] = -0.005;
    }
    project.InsertOpPoint(opp);

    QXDirect xd;
    xd.SetProject(&project);
    xd.SetCurFoil(&foil);
    xd.SetCurPolar(polars.first());
    xd.SetCurOpp(opp);
    xd.SetClientRect(QRect(0, 0, 1280, 800));

    xd.SetPolarView(true); // all five graphs, as a fresh module shows them
    xd.BuildPolarCurves();
    xd.PlaceLegend();
    const double polarMs = medianMs(xd, 60);

    xd.SetPolarView(false);
    // Both layers at once, which only the settings can give.
    QTemporaryDir dir;
    QSettings settings(dir.filePath("layers.ini"), QSettings::IniFormat);
    settings.beginGroup("XDirect");
    settings.setValue("BoundaryLayer", true);
    settings.setValue("Pressure", true);
    settings.setValue("PolarView", false);
    settings.endGroup();
    xd.LoadSettings(settings);
    xd.SetFoilScale();
    xd.BuildOppCurves(opp);
    const double oppMs = medianMs(xd, 60);
    if (argc > 1) {
        QImage shot(1280, 800, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&shot);
        xd.PaintView(painter);
        shot.save(QString::fromLocal8Bit(argv[1]));
    }

    std::printf("polar view, 5 graphs, 20 polars x 30 points: median %.2f ms\n", polarMs);
    std::printf("operating-point view, Cp + boundary layer + pressure: median %.2f ms\n", oppMs);
    xd.SetCurFoil(nullptr);
    return 0;
}
