// Cost of the polar lookups the wing analyses make for every station and iteration: the whole
// polar list is scanned and foil names compared on each call. Prints microseconds per call.
#include "foil/Foil.h"
#include "foil/Polar.h"
#include "foil/PolarInterpolation.h"

#include <QElapsedTimer>

#include <cstdio>
#include <memory>

int main()
{
    // 50 polars of 5 foils, 10 Reynolds numbers each, 40 points per polar.
    QList<Polar *> polars;
    std::unique_ptr<Foil> foils[5];
    for (int f = 0; f < 5; ++f) {
        foils[f] = std::make_unique<Foil>();
        foils[f]->name = QString("Foil %1").arg(f);
        for (int r = 0; r < 10; ++r) {
            auto *p = new Polar;
            p->foilName = foils[f]->name;
            p->reynolds = 50000.0 * (r + 1);
            for (int i = 0; i < 40; ++i) {
                const double a = -10.0 + 0.5 * i;
                p->InsertResult(a, 0.01 + 0.0002 * a * a, 0.004, 0.1 * (a + 2.0), -0.05, 0.5, 0.9, 0, -1, p->reynolds,
                                0.25);
            }
            polars << p;
        }
    }

    const int calls = 200000;
    double sink = 0.0;
    bool out = false, err = false;
    QElapsedTimer timer;

    timer.start();
    for (int i = 0; i < calls; ++i)
        sink += GetSectionCl(&polars, foils[4].get(), foils[3].get(), 60000.0 + i % 400000, -5.0 + (i % 100) * 0.1,
                             0.3, out, err);
    const double perAlpha = timer.nsecsElapsed() / 1000.0 / calls;

    timer.restart();
    for (int i = 0; i < calls; ++i)
        sink += InterpolateSectionVariableAtCl(&polars, 2, foils[4].get(), foils[3].get(), 60000.0 + i % 400000,
                                               -0.5 + (i % 100) * 0.01, 0.3, out, err);
    const double perCl = timer.nsecsElapsed() / 1000.0 / calls;

    std::printf("GetSectionCl (two foils, 50 polars x 40 points): %.3f us per call\n", perAlpha);
    std::printf("InterpolateSectionVariableAtCl (same list):      %.3f us per call\n", perCl);
    std::printf("(checksum %g)\n", sink);
    qDeleteAll(polars);
    return 0;
}
