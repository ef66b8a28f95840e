// Cost of one body surface point, which the 3-D view asks for thousands of times per body: a
// 60 x 40 body at degree 3, evaluated with the non-zero basis functions only, against the sum
// over every control point. Prints calls per second and the largest difference of the two.
#include "tests/plane/BodySupport.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

int main()
{
    Body body;
    body.splineSurface.uDegree = body.splineSurface.vDegree = 3;
    MakeEllipseBody(body, Body::MaxFrames, Body::MaxSideLines, 0.8);
    body.SetEdgeWeight(1.2, 0.9);
    const NURBSSurface &s = body.splineSurface;

    // The view's sampling: a grid of u and v from 0 to 1.
    const int nu = 200, nv = 100;
    auto param = [](int i, int n) { return double(i) / double(n - 1); };

    double largest = 0.0;
    for (int i = 0; i < nu; i += 7)
        for (int j = 0; j < nv; j += 3) {
            Vector3d p;
            s.GetPoint(param(i, nu), param(j, nv), p);
            largest = std::max(largest, (p - ReferencePoint(s, param(i, nu), param(j, nv))).VAbs());
        }

    double sink = 0.0;
    QElapsedTimer timer;
    const int rounds = 20;
    timer.start();
    for (int r = 0; r < rounds; ++r)
        for (int i = 0; i < nu; ++i)
            for (int j = 0; j < nv; ++j) {
                Vector3d p;
                s.GetPoint(param(i, nu), param(j, nv), p);
                sink += p.y;
            }
    const double fast = double(rounds) * nu * nv / (timer.nsecsElapsed() * 1e-9);

    const int refCalls = 2000;
    timer.restart();
    for (int k = 0; k < refCalls; ++k) sink += ReferencePoint(s, param(k % nu, nu), param(k % nv, nv)).y;
    const double full = refCalls / (timer.nsecsElapsed() * 1e-9);

    std::printf("GetPoint, 60 x 40 body, degree 3: %.0f calls/s (all control points: %.0f calls/s, %.0fx)\n", fast,
                full, fast / full);
    std::printf("largest difference from the full sum: %.3g m\n", largest);
    std::printf("(checksum %g)\n", sink);
    return largest <= 1e-12 ? 0 : 1;
}
