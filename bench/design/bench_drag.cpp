// One drag step of the foil design view with 200 project foils shown: move an upper control
// point, recompute the spline and the foil's geometry, refill the foil table and paint the
// 1400 x 800 view. Prints the median and the slowest of 400 steps.
// Run with QT_QPA_PLATFORM=offscreen.

#include "DesignHost.h"

#include "design/QAFoil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    DesignHost host;
    for (int i = 0; i < 200; ++i) {
        auto *foil = new Foil;
        foil->SetBuiltInSymmetricFoil();
        foil->name = QString("Foil %1").arg(i, 3, 10, QChar('0'));
        foil->showPoints = i % 10 == 0;
        host.project.AddFoil(foil);
    }
    QAFoil module(&host);
    module.resize(1400, 300);
    module.SetRect(QRect(0, 0, 1400, 800));
    AFoilDisplay display = module.display();
    for (auto &grid : display.grid) grid.shown = true;
    module.SetDisplay(display);
    module.FillFoilTable();

    QImage image(1400, 800, QImage::Format_RGB32);
    const Vector3d start = module.Splines().upper.controlPoints[3];
    const QPoint p0 = module.FoilToClient(start.x, start.y);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p0), QPointF(p0), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    module.mousePressEvent(&press);

    const int steps = 400;
    std::vector<double> ms;
    ms.reserve(steps);
    QElapsedTimer t;
    for (int k = 0; k < steps; ++k) {
        const QPoint p = p0 + QPoint(0, -(k % 40));
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        t.start();
        module.mouseMoveEvent(&move);
        {
            QPainter painter(&image);
            module.PaintView(painter);
        }
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("drag step with 200 foils: median %.2f ms, slowest %.2f ms over %d steps\n", ms[ms.size() / 2],
                ms.back(), steps);
    return 0;
}
