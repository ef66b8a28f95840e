// Planes with a body, their surfaces built on several threads at once: each root is cut by its
// own plane's body, whatever the other threads build meanwhile.

#include "BodyPlaneFixture.h"

#include <QTest>

#include <atomic>
#include <thread>

namespace {

// The side points of every surface of the plane, as the runs build them.
std::vector<Vector3d> sidePoints(BodyPlaneFixture &fx)
{
    Wing *wingSlots[4];
    Body *body = nullptr;
    Surface *surfaces[240];
    const int n = CreateObjectSurfaces(fx.plane.get(), nullptr, wingSlots, body, surfaces, 240, fx.foils, fx.settings);
    std::vector<Vector3d> points;
    for (int k = 0; k < n; ++k) {
        const Surface &s = *surfaces[k];
        for (int l = 0; l <= s.NX; ++l)
            points.insert(points.end(), {s.topA[l], s.topB[l], s.botA[l], s.botB[l], s.meanA[l], s.meanB[l]});
    }
    return points;
}

bool same(const std::vector<Vector3d> &a, const std::vector<Vector3d> &b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z) return false;
    return true;
}

} // namespace

class TestSurfaceThreads : public QObject
{
    Q_OBJECT

private slots:
    void bodiesCutTheirOwnRoots();
};

void TestSurfaceThreads::bodiesCutTheirOwnRoots()
{
    // Two planes whose bodies sit at different heights: a root cut by the other plane's body
    // ends elsewhere.
    BodyPlaneFixture low(SingleFin, true), high(TwoFins, true);
    high.plane->BodyPosition = Vector3d(-0.15, 0.0, 0.012);
    const std::vector<Vector3d> lowAlone = sidePoints(low), highAlone = sidePoints(high);
    QVERIFY(!same(lowAlone, highAlone));
    QVERIFY(!lowAlone.empty());

    std::atomic<int> differing{0};
    auto build = [&differing](BodyPlaneFixture &fx, const std::vector<Vector3d> &alone) {
        for (int i = 0; i < 20; ++i)
            if (!same(sidePoints(fx), alone)) ++differing;
    };
    std::thread first([&] { build(low, lowAlone); });
    std::thread second([&] { build(high, highAlone); });
    first.join();
    second.join();
    QCOMPARE(differing.load(), 0);
}

QTEST_GUILESS_MAIN(TestSurfaceThreads)
#include "test_surfacethreads.moc"
