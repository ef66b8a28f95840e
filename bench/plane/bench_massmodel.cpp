// What every cell edit of the inertia dialog recomputes, on a plane at the largest mesh: four
// wings of 30 sections (58 surfaces of 40 x 20 volume cells each, about 186 000 cells) and a body
// at its largest size, with point masses on every part. Prints the median and the worst of
// the runs in milliseconds (the surfaces' build included), and the share of one main wing and of
// the body.
#include "tests/plane/BodySupport.h"
#include "tests/plane/WingTestFoils.h"

#include "plane/BuiltObject.h"
#include "plane/MassModel.h"
#include "plane/Plane.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

void MakeLargestWing(Wing &w, double span, double rootChord)
{
    while (w.sections.size() > 1) {
        delete w.sections.takeLast();
    }
    WingSection &root = *w.sections.first();
    root.chord = rootChord;
    root.yPosition = 0.0;
    root.rightFoilName = root.leftFoilName = QStringLiteral("sym");
    for (int i = 1; i < 30; ++i)
        w.AppendSectionValues(rootChord * (1.0 - 0.4 * i / 29.0), 0.0, span / 2 * i / 29.0, 3.0, 0.05 * i / 29.0,
                              10, 5, 1, 1, QStringLiteral("sym"), QStringLiteral("sym"));
    w.volumeMass = 0.1;
    w.pointMasses = {0.01, 0.01};
    w.pointMassPositions = {Vector3d(0.02, 0.2, 0), Vector3d(0.02, -0.2, 0)};
    w.pointMassTags = {QStringLiteral("servo"), QStringLiteral("servo")};
}

} // namespace

int main()
{
    TestFoils foils;
    foils.Add(QStringLiteral("sym"));
    auto plane = std::make_unique<Plane>();
    Plane &p = *plane;
    p.Biplane = true;
    MakeLargestWing(p.MainWing, 2.0, 0.25);
    MakeLargestWing(p.SecondWing, 1.6, 0.2);
    MakeLargestWing(p.Elevator, 0.5, 0.1);
    MakeLargestWing(p.Fin, 0.3, 0.1);
    Body body;
    MakeEllipseBody(body, Body::MaxFrames, Body::MaxSideLines, 1.0);
    body.volumeMass = 0.2;
    p.SetBody(&body);
    p.HasBody = true;
    int surfaces = 0;
    {
        const BuiltObject built(&p, nullptr, foils.lookup());
        for (int k = 0; k < 4; ++k) surfaces += built.plane()->GetWing(k)->surfaceCount;
    }

    PointMassList own;
    for (int i = 0; i < 20; ++i) own.append(0.005, Vector3d(0.01 * i, 0, 0), QStringLiteral("m"));
    // Each computation builds the surfaces it integrates over.
    const MassObject object{nullptr, nullptr, &p, foils.lookup()};

    std::vector<double> ms;
    QElapsedTimer timer;
    double sink = 0.0;
    for (int r = 0; r < 25; ++r) {
        timer.start();
        const MassResults res = ComputeMassModel(object, 0.0, own);
        ms.push_back(timer.nsecsElapsed() / 1e6);
        sink += res.Iyy;
    }
    std::sort(ms.begin(), ms.end());
    auto median = [&](auto &&f) {
        std::vector<double> t;
        for (int r = 0; r < 15; ++r) {
            timer.start();
            f();
            t.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(t.begin(), t.end());
        return t[t.size() / 2];
    };
    Vector3d G;
    double a, b, c, d;
    std::printf("main wing %.2f ms, body %.2f ms\n", median([&] {
                    p.MainWing.ComputeVolumeInertia(foils.lookup(), Wing::DefaultMinPanelSize, G, a, b, c, d);
                }),
                median([&] { body.ComputeVolumeInertia(G, a, b, c, d); }));
    std::printf("plane mass model: %d wing surfaces, %d volume cells; median %.2f ms, worst %.2f ms (%g)\n",
                surfaces, surfaces * 800, ms[ms.size() / 2], ms.back(), sink);
    return 0;
}
