// Builds the lists of a plane of about 5000 panels with an 87 × 53 NURBS body inside the paint,
// then replays them at 1280 × 800 while the arcball turns the scene. Prints medians of the
// build time and of the frame time, and the machine's load.

#include "Fixtures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSurfaceFormat>

#include <algorithm>
#include <cstdio>

namespace {

// Measures separately what it costs to build the scene's display lists and to replay them. An
// owner class splits each paint into a build step and a replay step, with its own samples for
// each. The main routine joins three wings into one mesh, adds a body, then forces rebuilds by
// marking everything stale, and afterwards drags the arcball so that the paints only replay. The
// owner holds plain pointers to the wings, body, mesh and shift values, so these must outlive the
// painting.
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

class TimedOwner : public SceneOwner
{
public:
    std::vector<double> buildMs, frameMs;
    void GLDraw(ThreeDWidget *view) override
    {
        QElapsedTimer t;
        t.start();
        // Read before build(), which clears the stale marks; afterwards a rebuild could no longer
        // be told from a plain replay.
        const bool rebuilding = stale.bResetglGeom;
        build(view->gl());
        // Waits for the build's own OpenGL work, which would otherwise be charged to the replay
        // timed next.
        view->gl()->glFinish();
        if (rebuilding) buildMs.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        SceneOwner::GLDraw(view); // nothing stale left: only the replay
        view->gl()->glFinish();
        frameMs.push_back(t.nsecsElapsed() / 1e6);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QSurfaceFormat::setDefaultFormat(ThreeDWidget::compatibilityFormat());
    QApplication app(argc, argv);

    auto wing = RectangularWing(1.6, 0.22, 20, 50);
    auto elevator = RectangularWing(0.5, 0.12, 10, 13);
    auto fin = RectangularWing(0.4, 0.14, 10, 12);
    for (Wing *w : {elevator.get(), fin.get()})
        for (int s = 0; s < w->surfaceCount; ++s) {
            if (w == fin.get()) w->surfaces[s].RotateX(Vector3d(), -90.0);
            w->surfaces[s].Translate(0.8, 0.0, w == fin.get() ? 0.0 : 0.05);
            // The side points derive from the surface's position, so they are computed again after
            // the move.
            w->surfaces[s].ComputeSidePoints(nullptr, 0, 0);
        }
    fin->isFin = true;
    Body body;
    MakeEllipseBody(body, 12, 15, 1.2);
    body.bodyType = Body::NURBS;

    // One mesh over all three wings.
    WingMesh mesh(*wing);
    for (const Wing *w : {elevator.get(), fin.get()}) {
        WingMesh part(*w);
        // Node indices of a part count from its own first node. With 2000 nodes already in the
        // mesh, index 7 becomes 2007; the offset must therefore be taken before the part's nodes
        // are appended.
        const int offset = int(mesh.nodes.size());
        for (Panel p : part.panels) {
            p.nodeLA += offset;
            p.nodeLB += offset;
            p.nodeTA += offset;
            p.nodeTB += offset;
            mesh.panels.push_back(p);
        }
        mesh.nodes.insert(mesh.nodes.end(), part.nodes.begin(), part.nodes.end());
    }

    TimedOwner owner;
    owner.wings = {wing.get(), elevator.get(), fin.get()};
    owner.body = &body;
    owner.bodyPosition.Set(-0.3, 0, 0);
    owner.mesh = &mesh;
    owner.showMesh = owner.showVortices = owner.showNormals = true;
    // A length of 1.6 is drawn as 1.5: the factor is 0.9375.
    owner.scale = 1.5 / 1.6;

    ThreeDWidget view;
    view.setOwner(&owner);
    view.resize(1280, 800);
    view.show();
    while (!view.isVisible()) app.processEvents();
    owner.arcBall.pView = &view;
    double tx = 0.0, ty = 0.0;
    // The arcball keeps the addresses of these locals, so they have to live as long as it is used.
    owner.arcBall.pTransX = &tx;
    owner.arcBall.pTransY = &ty;
    owner.arcBall.SetSphere(0.45, Vector3d(0, 0, 1), Vector3d(0, 1, 0));

    owner.bodyAlong = 87;
    owner.bodyAround = 53;
    const int builds = 15, frames = 300;
    for (int i = 0; i < builds; ++i) {
        // Marking everything stale makes the next paint rebuild all lists, which gives one build
        // sample.
        owner.stale.setAll();
        view.repaint();
        app.processEvents();
    }
    // The rebuild loop also recorded replay samples; they are dropped so that only frames of the
    // rotation count.
    owner.frameMs.clear();
    owner.arcBall.Click(640, 400);
    QElapsedTimer wall;
    wall.start();
    for (int i = 0; i < frames; ++i) {
        // The pointer swings around the centre that was clicked, within 340 to 940 across and 200
        // to 600 down; the first drag goes to (640, 600).
        owner.arcBall.Drag(640 + int(300 * std::sin(i * 0.05)), 400 + int(200 * std::cos(i * 0.03)));
        view.update();
        app.processEvents();
    }
    const double wallMs = wall.nsecsElapsed() / 1e6;
    const double build = median(owner.buildMs), frame = median(owner.frameMs);
    std::printf("panels %d, nodes %d, NURBS body 87 x 53, screen 1280 x 800\n",
                int(mesh.panels.size()), int(mesh.nodes.size()));
    std::printf("build of all lists: median %.1f ms over %d builds\n", build, builds);
    std::printf("replay while rotating: median %.2f ms per frame (draw and glFinish), %.1f frames/s\n", frame,
                frame > 0 ? 1000.0 / frame : 0.0);
    // Uses the number of recorded frames, not the 300 requested, because Qt may merge queued
    // updates into one paint.
    std::printf("frames shown %d in %.0f ms: %.1f frames/s wall clock\n", int(owner.frameMs.size()), wallMs,
                owner.frameMs.size() * 1000.0 / wallMs);
    std::printf("load average: %s\n", qPrintable(load()));
    return 0;
}
