// Feeds arbitrary bytes to the project reader, then does what opening the file and running its
// objects does: the surfaces and vortex-lattice mesh of the first MaxObjects planes and wings are
// built, and one vortex-lattice point is run on the first whose mesh has at most MaxRunPanels
// panels (more objects or a larger system would take the fuzzer's time, not test more of the
// readers). Whatever the file holds must be refused, or meshed and run without undefined
// behaviour, within the fuzzer's time and memory limits.
#include "analysis3d/PanelAnalysis.h"
#include "analysis3d/PanelMesh.h"
#include "analysis3d/PanelSweep.h"
#include "core/WarningSink.h"
#include "plane/Plane.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "project/Project.h"
#include "project/ProjectFile.h"

#include <QByteArray>
#include <QDataStream>

#include <cstdint>
#include <memory>

namespace {

constexpr int MaxRunPanels = 300;
constexpr int MaxObjects = 2;

// Meshes the object for a vortex-lattice polar of its own; runs one point when asked and small.
bool meshAndRun(Project &project, Plane *plane, Wing *wing, bool run)
{
    WPolar polar;
    polar.ufoName = plane ? plane->PlaneName : wing->name;
    polar.polarName = QStringLiteral("fuzz");
    polar.analysisMethod = WPolar::Panels;
    polar.polarType = WPolar::FixedSpeed;
    polar.thinSurfaces = true;
    polar.QInf = 10.0;
    polar.refArea = wing->planformArea;
    polar.refChord = wing->MAC;
    polar.refSpan = wing->planformSpan;

    // On a copy, as every run of a project's object.
    BuiltObject built(plane, wing, project.FoilFinder());
    plane = built.plane();
    wing = built.wingSlots[0];
    Wing *(&wingSlots)[4] = built.wingSlots;
    Body *body = built.body;
    auto mesh = std::make_unique<PanelMesh>();
    if (!BuildObjectMesh(*mesh, wingSlots, plane, body, &polar)) return false;
    if (!run || mesh->matSize < 1 || mesh->matSize > MaxRunPanels) return false;

    auto engine = std::make_unique<PanelAnalysis>();
    engine->foilPolars = &project.polars();
    engine->SetMesh(*mesh, wingSlots);
    engine->SetPolar(&polar, wing->MAC);
    engine->plane = plane;
    engine->body = body;
    engine->qInf = polar.QInf;
    engine->alpha = engine->alphaMax = 2.0;
    engine->alphaDelta = 1.0;
    PanelSweep sweep(*engine);
    sweep.mesh = mesh.get();
    sweep.InitRun();
    sweep.Analyze();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (WarningSink::setHandler({}), true);
    (void)quiet;
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QDataStream ar(input);
    ProjectFile::SetUpStream(ar);
    Project project;
    ProjectFile::Header header;
    QString error;
    // A refused file still enters what it held before the refusal, as the window keeps it.
    project.ReadProject(ar, header, nullptr, error);
    bool ran = false;
    for (qsizetype i = 0; i < project.planes().size() && i < MaxObjects; ++i)
        ran = meshAndRun(project, project.planes()[i], &project.planes()[i]->MainWing, !ran) || ran;
    for (qsizetype i = 0; i < project.wings().size() && i < MaxObjects; ++i)
        ran = meshAndRun(project, nullptr, project.wings()[i], !ran) || ran;
    return 0;
}
