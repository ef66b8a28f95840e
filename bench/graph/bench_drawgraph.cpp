// Repaint cost of a full graph: 100 curves of 1000 points on a 1920 x 1080 image, with grids,
// labels and point squares; the scaling alone; and the text export of the same curves.
// Run with QT_QPA_PLATFORM=offscreen.

#include "graph/CCurve.h"
#include "graph/QGraph.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryFile>

#include <cmath>
#include <cstdio>

// Sets up one graph and times three operations on it in turn: painting, scaling and export. All
// three work on the same curves, so their figures can be compared.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);

    QGraph g;
    g.SetDrawRect(QRect(0, 0, 1920, 1080));
    g.SetMargin(60);
    g.SetType(2);
    g.SetXMinGrid(true, true, QColor(50, 50, 50), 2, 1);
    g.SetYMinGrid(true, true, QColor(50, 50, 50), 2, 1);
    for (int c = 0; c < 100; ++c) {
        CCurve *curve = g.AddCurve();
        curve->SetCurveName(QString("curve %1").arg(c));
        // Every tenth curve draws its point squares, 10 of the 100.
        curve->ShowPoints(c % 10 == 0);
        for (int i = 0; i < CCurve::MaxPoints; ++i) {
            const double x = i * 0.01;
            // Each curve is shifted in phase and slightly taller than the one before, with
            // amplitudes from 1 to 1.99, so the curves don't cover one another.
            curve->AppendPoint(x, std::sin(x + c * 0.1) * (1 + c * 0.01));
        }
    }

    QImage img(1920, 1080, QImage::Format_RGB32);
    const int rounds = 20;
    QElapsedTimer t;
    {
        QPainter p(&img);
        g.DrawGraph(p); // warm-up: fonts and glyph caches
        // Started after the warm-up, so the first paint's one-time costs stay out of the average.
        t.start();
        for (int i = 0; i < rounds; ++i) g.DrawGraph(p);
    }
    const double paintMs = double(t.nsecsElapsed()) / 1e6 / rounds;

    const int scalings = 2000;
    t.start();
    // One scaling is short, so many are timed together and the total is divided.
    for (int i = 0; i < scalings; ++i) g.SetScales();
    const double scaleUs = double(t.nsecsElapsed()) / 1e3 / scalings;

    // Opening it creates the file and gives it a name; the export then writes through a separate
    // QFile. It must stay in scope until the size is read below, because its destructor removes
    // the file.
    QTemporaryFile out;
    out.open();
    out.close();
    QFile f(out.fileName());
    f.open(QIODevice::WriteOnly | QIODevice::Text);
    t.start();
    g.ExportToFile(f, 2);
    const double exportMs = double(t.nsecsElapsed()) / 1e6;

    std::printf("DrawGraph, 100 curves x 1000 points, 1920x1080: %.2f ms per repaint (%d rounds)\n",
                paintMs, rounds);
    std::printf("SetScales over the same curves: %.1f us per scaling\n", scaleUs);
    std::printf("ExportToFile (CSV) of the same curves: %.1f ms, %lld bytes\n", exportMs,
                static_cast<long long>(QFile(out.fileName()).size()));
    return 0;
}
