// The module's 3-D scene with Cp colours on a wing of about 5000 panels at 1280 × 800: time of
// the paint that builds the lists, then frame times of paints that only replay them while the
// arcball turns. Needs a display, for example
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1600x1200x24" bench/planemodule/planemodule_bench_scene3d
// Prints medians and the machine's load.

#include "planemodule/QVentrix.h"
#include "../../tests/planemodule/VentrixEdits.h"

#include "analysis3d/PanelMesh.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "project/Project.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QOpenGLFunctions_1_1>
#include <QSurfaceFormat>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Times the module's 3-D drawing inside a real window, then its streamline build without a paint.
// A subclass of the module records the duration of each paint; the main routine sets up a wing, a
// polar and a point with made-up Cp, shows the view and pumps events until samples arrive. The
// first sample is the paint that builds the lists, and the samples after it are the replays. The
// second part selects a smaller wing in the same project and calls the streamline build directly.
double median(std::vector<double> v)
{
    // The vector is a copy, so sorting leaves the caller's samples in paint order. An even count
    // gives the upper of the two middle values: 60 frames give index 30.
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

class TimedVentrix : public QVentrix
{
public:
    std::vector<double> ms;
    void GLDraw(ThreeDWidget *view) override
    {
        QElapsedTimer t;
        t.start();
        QVentrix::GLDraw(view);
        // OpenGL may return before the drawing is done; waiting here puts the rendering itself
        // into the sample, not just the issuing of commands.
        view->gl()->glFinish();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    // The default format reaches only contexts created later, so it has to be set before the view
    // exists.
    QSurfaceFormat::setDefaultFormat(ThreeDWidget::compatibilityFormat());
    QApplication app(argc, argv);
    Project project;
    TimedVentrix v;
    v.SetProject(&project);

    auto *wing = new Wing;
    wing->name = "Big";
    while (wing->SectionCount() > 0) wing->RemoveSection(wing->SectionCount() - 1);
    wing->AppendSectionValues(0.25, 0.0, 0.0, 3.0, 0.0, 25, 100, 0, 0, QString(), QString());
    wing->AppendSectionValues(0.15, 0.0, 1.5, 3.0, 0.1, 25, 100, 0, 0, QString(), QString());
    wing->ComputeGeometry();
    project.InsertWing(wing);
    auto *polar = new WPolar;
    polar->ufoName = "Big";
    polar->polarName = "VLM";
    polar->analysisMethod = WPolar::VLM;
    project.InsertWPolar(polar);
    showView(v, QVentrix::View3D);
    v.SelectUFO("Big", false);
    if (!v.panelMesh()) return 1;
    auto *opp = new WOpp;
    opp->WingName = "Big";
    opp->PolarName = "VLM";
    opp->Method = AnalysisMethod::VLM;
    opp->QInf = 10.0;
    // The point is sized from the mesh that selecting the wing produced, which is why the
    // selection and its null check come first.
    opp->PanelCount = v.panelMesh()->matSize;
    // One sine period spans about 126 panels (2π / 0.05), so the colours vary over the whole wing.
    for (int i = 0; i < opp->PanelCount; ++i) opp->Cp[i] = float(std::sin(0.05 * i));
    project.InsertWOpp(opp);
    v.SelectWOpp(false, 0.0);
    VentrixDisplay display = v.display();
    display.b3DCp = true;
    display.bSurfaces = false;
    display.bAutoCpScale = true;
    v.SetDisplay(display);

    ThreeDWidget view;
    // The view paints through its owner, so this is what routes each paint into the timed GLDraw.
    view.setOwner(&v);
    v.AttachViews(nullptr, &view, nullptr);
    view.resize(1280, 800);
    view.show();
    while (v.ms.empty()) app.processEvents(QEventLoop::AllEvents, 10);
    const double build = v.ms.front();

    // Drops the building paint, so that the median below covers replays only.
    v.ms.clear();
    QElapsedTimer wall;
    wall.start();
    const int frames = 60;
    // Each frame in another of the view buttons' orientations.
    void (QVentrix::*const orientations[4])() = {&QVentrix::On3DFront, &QVentrix::On3DLeft, &QVentrix::On3DTop,
                                                 &QVentrix::On3DIso};
    for (int i = 0; i < frames; ++i) {
        (v.*orientations[i % 4])();
        // update() only queues a paint. Comparing with the count taken here makes the loop wait
        // until the frame has been drawn, so requests cannot merge into one paint.
        const size_t before = v.ms.size();
        view.update();
        while (v.ms.size() == before) app.processEvents(QEventLoop::AllEvents, 2);
    }
    // Wall time also holds the event handling and waiting between paints, which the per-paint
    // samples leave out.
    const double wallMs = wall.nsecsElapsed() / 1e6;
    QFile f("/proc/loadavg");
    const QString load = f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : "?";
    std::printf("%d panels, %d nodes; load %s\n", v.panelMesh()->matSize, v.panelMesh()->nodeSize, qPrintable(load));
    std::printf("first paint (lists built): %.0f ms\n", build);
    std::printf("replay: median %.1f ms per frame (%.0f frames/s drawn), %.0f frames/s wall\n", median(v.ms),
                1000.0 / median(v.ms), frames * 1000.0 / wallMs);

    // Streamlines of NX 30 through the panel engine's kernel, on a wing of 2000 panels.
    auto *mid = new Wing;
    mid->name = "Mid";
    while (mid->SectionCount() > 0) mid->RemoveSection(mid->SectionCount() - 1);
    mid->AppendSectionValues(0.25, 0.0, 0.0, 3.0, 0.0, 25, 40, 0, 0, QString(), QString());
    // 40 in place of 100 cuts the mesh by 2.5, from about 5000 panels to 2000.
    mid->AppendSectionValues(0.15, 0.0, 1.5, 3.0, 0.1, 25, 40, 0, 0, QString(), QString());
    mid->ComputeGeometry();
    project.InsertWing(mid);
    auto *midPolar = new WPolar;
    midPolar->ufoName = "Mid";
    midPolar->polarName = "VLM";
    midPolar->analysisMethod = WPolar::VLM;
    project.InsertWPolar(midPolar);
    auto *midOpp = new WOpp;
    midOpp->WingName = "Mid";
    midOpp->PolarName = "VLM";
    midOpp->Method = AnalysisMethod::VLM;
    midOpp->QInf = 10.0;
    project.InsertWOpp(midOpp);
    v.SelectUFO("Mid", false);
    v.SelectWOpp(false, 0.0);
    // The panel count is known only once Mid is selected, so the point is inserted first and gets
    // its count and strengths here, before the streamlines are switched on.
    midOpp->PanelCount = v.panelMesh()->matSize;
    for (int i = 0; i < midOpp->PanelCount; ++i) midOpp->DoubletStrength[i] = float(0.1 * std::sin(0.05 * i));
    // The earlier display settings are reused, so the Cp colours stay on and only the streamlines
    // are added.
    display.bStream = true;
    v.SetDisplay(display);
    std::vector<double> streamMs;
    for (int r = 0; r < 3; ++r) {
        QElapsedTimer t;
        t.start();
        v.BuildStreamlineList();
        streamMs.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("streamlines NX 30, %d panels, panel engine kernel: median %.0f ms of 3\n", v.panelMesh()->matSize,
                median(streamMs));

    return 0;
}
