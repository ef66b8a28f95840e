// Timing of the foil-design routines: buffer modifications, the circle-plane mapping with the
// full inverse, and the mixed inverse, on a paneled NACA 2412.
#include "xfoil/XFoil.h"
#include "core/WarningSink.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Median wall time in milliseconds of `repeats` runs of prepare() then work() (only work timed).
double timeIt(int repeats, const std::function<void()> &prepare, const std::function<void()> &work)
{
    std::vector<double> t;
    QElapsedTimer timer;
    for (int r = 0; r < repeats; ++r) {
        // The work changes the solver in place, so each run needs its starting state rebuilt
        // first; otherwise the changes of one run would pile up in the next.
        prepare();
        timer.start();
        work();
        t.push_back(timer.nsecsElapsed() * 1.0e-6);
    }
    std::sort(t.begin(), t.end());
    // With an even count this is the upper of the two middle values: 200 runs give index 100, the
    // 101st smallest. At least one repetition is needed, as an empty list has no element 0.
    return t[t.size() / 2];
}

} // namespace

int main()
{
    WarningSink::setHandler(WarningSink::printToStderr);
    auto xf = std::make_unique<XFoil>();
    auto naca = [&] { xf->NACA4(2412, 100); };

    std::printf("buffer modifications, NACA 2412 with 199 points (median ms)\n");
    std::printf("  thickness and camber   %8.3f\n", timeIt(200, naca, [&] { xf->ScaleThicknessCamber(0.03, 0.1); }));
    std::printf("  move maxima            %8.3f\n", timeIt(200, naca, [&] { xf->MoveThicknessCamberMax(0.3, 0.35); }));
    std::printf("  trailing-edge gap      %8.3f\n", timeIt(200, naca, [&] { xf->SetTEGap(0.01, 0.8); }));
    std::printf("  leading-edge radius    %8.3f\n", timeIt(200, naca, [&] { xf->ScaleLERadius(1.5, 0.1); }));
    std::printf("  corner refinement      %8.3f\n", timeIt(200, naca, [&] { xf->AddCornerPoints(1, 0.5, 0.0, 1.0); }));
    std::printf("  flap 10 deg            %8.3f\n", timeIt(200, naca, [&] {
                    xf->xHingeBuffer = 0.75;
                    xf->yHingeBuffer = 0.5;
                    xf->flapAngle = 10.0;
                    xf->Flap();
                }));

    for (int panels : {140, 280}) {
        // The order matters: the buffer foil must exist before it is prepared, the panel count is
        // set before PanGen uses it, and alpha, in radians, is set before Specal solves for it.
        auto analysed = [&] {
            xf->NACA4(2412, 100);
            xf->PrepareBufferFoil();
            xf->panelCount = panels;
            xf->PanGen();
            xf->alpha = 2.0 * xf->degToRad;
            xf->Specal();
        };
        std::printf("inverse design, %d panels (median ms)\n", panels);
        std::printf("  full inverse start     %8.3f\n", timeIt(20, [&] {
                        analysed();
                        // One solver serves all repetitions, so the flag is cleared to keep the
                        // mapping state of an earlier run from carrying over.
                        xf->circleMappingSet = false;
                    }, [&] { xf->InitFullInverse(); }));
        std::printf("  full inverse execute   %8.3f\n", timeIt(20, [&] {
                        analysed();
                        xf->circleMappingSet = false;
                        // Here the start of the inverse belongs to the preparation, which leaves
                        // its cost out of the execute time.
                        xf->InitFullInverse();
                    }, [&] { xf->ExecuteFullInverse(); }));
        int iterations = 0;
        const double tMixed = timeIt(10, [&] {
            analysed();
            xf->InitMixedInverse();
            // Integer division puts the segment at nodes 20 to 46 for 140 panels and 40 to 93 for
            // 280.
            xf->targetSegmentStart = panels / 7;
            xf->targetSegmentEnd = panels / 3;
            xf->targetSegmentSet = true;
            const int a = xf->targetSegmentStart, b = xf->targetSegmentEnd;
            // The squared sine is zero with zero slope at both ends, so the bump joins the
            // unchanged speeds smoothly; for nodes 20 to 46 it peaks with 0.03 at node 33.
            for (int i = a; i <= b; ++i)
                xf->targetSpeed[1][i] += 0.03 * std::pow(std::sin(3.14159265358979 * (i - a) / (b - a)), 2);
            xf->mixedInverseIterLimit = 20;
        }, [&] {
            xf->ExecuteMixedInverse();
            // Each run overwrites the count, so the printed one belongs to the last repetition,
            // not to the median run.
            iterations = xf->mixedInverseIterations;
        });
        std::printf("  mixed inverse, 0.03 speed bump: %8.3f (%d iterations)\n", tMixed, iterations);
    }
    return 0;
}
