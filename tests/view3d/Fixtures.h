#pragma once
// Stand-in owners of a 3-D view for the tests: they count what reaches them and draw what the
// test hands them.

#include "view3d/ThreeDWidget.h"

#include <QEvent>
#include <QOpenGLFunctions_1_1>

#include <functional>

class RecordingOwner : public ThreeDOwner
{
public:
    int inits = 0, draws = 0, resizes = 0, inputs = 0, menus = 0;
    QEvent::Type lastInput = QEvent::None;
    std::function<void(ThreeDWidget *)> draw;

    void GLInit(ThreeDWidget *) override { ++inits; }
    void GLDraw(ThreeDWidget *view) override
    {
        ++draws;
        if (draw) draw(view);
    }
    void GLResize(ThreeDWidget *, int, int) override { ++resizes; }
    void GLInput(ThreeDWidget *, QEvent *event) override
    {
        ++inputs;
        lastInput = event->type();
        event->accept();
    }
    bool GLContextMenu(ThreeDWidget *, QContextMenuEvent *) override
    {
        ++menus;
        return true;
    }
};

#include "foil/Foil.h"
#include "plane/BodySupport.h"
#include "plane/Panel.h"
#include "plane/Surface.h"

#include <memory>
#include <vector>

// A flat rectangular wing of two surfaces meeting at y = 0, leading edge on x = 0, both surfaces
// built on the same symmetric foil: left (outer side A at −span/2) then right.
struct RectWing
{
    std::unique_ptr<Foil> foil = std::make_unique<Foil>();
    Surface surfaces[2];

    RectWing(double span, double chord, int nx = 8, int ny = 4, double z = 0.0, double x0 = 0.0)
    {
        foil->SetBuiltInSymmetricFoil();
        const double h = span / 2.0;
        Surface &L = surfaces[0], &R = surfaces[1];
        L.LA = {x0, -h, z};
        L.TA = {x0 + chord, -h, z};
        L.LB = {x0, 0, z};
        L.TB = {x0 + chord, 0, z};
        R.LA = {x0, 0, z};
        R.TA = {x0 + chord, 0, z};
        R.LB = {x0, h, z};
        R.TB = {x0 + chord, h, z};
        for (Surface *s : {&L, &R}) {
            s->normalA = s->normalB = {0, 0, 1};
            s->length = h;
            s->NX = nx;
            s->NY = ny;
            s->foilA = s->foilB = foil.get();
            s->SetNormal();
            s->isRoot = true;
            s->ComputeChordwisePositions();
            s->ComputeSidePoints(nullptr, 0, 0);
        }
        L.isLeft = L.isTipLeft = true;
        R.isRight = R.isTipRight = true;
    }
};

// Four panels in a row along x with their own nodes; positions and flags set by the test.
struct PanelRow
{
    std::vector<Vector3d> nodes;
    std::vector<Panel> panels;

    explicit PanelRow(int n)
    {
        for (int i = 0; i <= n; ++i) {
            nodes.emplace_back(0.1 * i, 0.0, 0.0);
            nodes.emplace_back(0.1 * i, 0.2, 0.0);
        }
        panels.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            Panel &p = panels[size_t(i)];
            p.nodeLA = 2 * i;
            p.nodeLB = 2 * i + 1;
            p.nodeTA = 2 * i + 2;
            p.nodeTB = 2 * i + 3;
            p.position = PanelMeanSurface;
            p.normal = {0, 0, 1};
            p.vortexA = nodes[size_t(2 * i)] + Vector3d(0.025, 0, 0);
            p.vortexB = nodes[size_t(2 * i + 1)] + Vector3d(0.025, 0, 0);
            p.ctrlPoint = {0.1 * i + 0.075, 0.1, 0.0};
        }
    }
};

#include "plane/Wing.h"

// A straight wing of one chord along the span, every section on the built-in symmetric foil.
inline std::unique_ptr<Wing> RectangularWing(double span, double chord, int nx = 8, int ny = 6)
{
    static Foil foil;
    static const bool made = foil.SetBuiltInSymmetricFoil();
    Q_UNUSED(made);
    Wing::foilLookup = [](const QString &) { return &foil; };
    auto w = std::make_unique<Wing>();
    while (w->SectionCount() > 0) w->RemoveSection(0);
    w->AppendSectionValues(chord, 0.0, 0.0, 0.0, 0.0, nx, ny, 0, 0, "sym", "sym");
    w->AppendSectionValues(chord, 0.0, span / 2.0, 0.0, 0.0, nx, ny, 0, 0, "sym", "sym");
    w->ComputeGeometry();
    w->CreateSurfaces(Vector3d(), 0, 0);
    // The side points are the mesh builder's to fill, before it meshes.
    for (int i = 0; i < w->surfaceCount; ++i) w->surfaces[i].ComputeSidePoints(nullptr, 0, 0);
    return w;
}

// A panel mesh over the wing's skins, as the analysis would build it: per surface, strip and
// chordwise panel one lower and one upper panel with their own four nodes.
struct WingMesh
{
    std::vector<Vector3d> nodes;
    std::vector<Panel> panels;

    explicit WingMesh(const Wing &wing)
    {
        for (int s = 0; s < wing.surfaceCount; ++s) {
            const Surface &S = wing.surfaces[s];
            for (int k = 0; k < S.NY; ++k)
                for (int pos : {int(PanelLowerSkin), int(PanelUpperSkin)})
                    for (int l = 0; l < S.NX; ++l) {
                        S.GetPanelCorners(k, l, pos);
                        Panel p;
                        p.position = pos;
                        p.nodeLA = int(nodes.size());
                        nodes.push_back(Surface::panelLA);
                        p.nodeLB = int(nodes.size());
                        nodes.push_back(Surface::panelLB);
                        p.nodeTA = int(nodes.size());
                        nodes.push_back(Surface::panelTA);
                        p.nodeTB = int(nodes.size());
                        nodes.push_back(Surface::panelTB);
                        p.isTrailing = l == 0;
                        if (pos == PanelLowerSkin)
                            p.ComputeGeometry(Surface::panelLB, Surface::panelLA, Surface::panelTB, Surface::panelTA);
                        else
                            p.ComputeGeometry(Surface::panelLA, Surface::panelLB, Surface::panelTA, Surface::panelTB);
                        panels.push_back(p);
                    }
        }
    }
};

#include "view3d/ArcBall.h"
#include "view3d/BodyLists.h"
#include "view3d/DisplayLists.h"
#include "view3d/PanelLists.h"
#include "view3d/WingLists.h"

#include <QOpenGLFunctions_1_1>

// A stand-in for the module: compiles the stale lists of its wings, body and mesh in the paint
// and draws them with the light, the arcball rotation and one scale.
class SceneOwner : public ThreeDOwner
{
public:
    std::vector<const Wing *> wings;
    std::vector<Vector3d> wingPositions;
    Body *body = nullptr;
    Vector3d bodyPosition;
    const WingMesh *mesh = nullptr;
    int meshPanels = -1; // -1: all of the mesh
    int bodyAlong = 47, bodyAround = 37; // the module's default NURBS resolution
    ArcBall arcBall;
    double scale = 1.0;
    Vector3d centre;
    WingDrawStyle wingStyle{false, W3dPrefsDlg::Outline};
    BodyDrawStyle bodyStyle = BodyDrawStyle::fromPrefs(false, QColor(26, 20, 40));
    bool showSurfaces = true, showOutline = true, showMesh = false, showVortices = false, showNormals = false;
    bool showBody = true, light = true, horseshoe = false;
    GLStaleFlags stale;
    int glErrors = 0;
    int builds = 0;

    void GLInit(ThreeDWidget *) override { stale.setAll(); }

    void GLDraw(ThreeDWidget *view) override
    {
        QOpenGLFunctions_1_1 *gl = view->gl();
        build(gl);
        while (gl->glGetError() != GL_NO_ERROR) ++glErrors;

        gl->glMatrixMode(GL_MODELVIEW);
        gl->glLoadIdentity();
        if (light) view->GLSetupLight(0.0, 1.0);
        gl->glPushMatrix();
        arcBall.ApplyRotation();
        gl->glScaled(scale, scale, scale);
        gl->glTranslated(-centre.x, -centre.y, -centre.z);
        if (showSurfaces) {
            if (light) gl->glEnable(GL_LIGHTING);
            for (size_t i = 0; i < wings.size(); ++i) gl->glCallList(GLList::WingSurface + GLuint(i));
            if (body && showBody) gl->glCallList(GLList::Body);
        }
        gl->glDisable(GL_LIGHTING);
        gl->glDisable(GL_LIGHT0);
        // Outlines over the skins, hidden behind nearer surfaces.
        gl->glEnable(GL_DEPTH_TEST);
        if (showOutline) {
            for (size_t i = 0; i < wings.size(); ++i) gl->glCallList(GLList::WingOutline + GLuint(i));
            if (body && showBody) gl->glCallList(GLList::BodyOutline);
        }
        if (mesh && showMesh) {
            gl->glCallList(GLList::MeshFilled);
            gl->glCallList(GLList::Mesh);
        }
        if (mesh && showNormals) gl->glCallList(GLList::PanelNormals);
        if (mesh && showVortices) gl->glCallList(GLList::Vortices);
        gl->glPopMatrix();
        while (gl->glGetError() != GL_NO_ERROR) ++glErrors;
    }

    void build(QOpenGLFunctions_1_1 *gl)
    {
        if (stale.bResetglGeom || stale.bResetglBody) {
            ++builds;
            std::unique_ptr<Body> placed;
            if (body) {
                placed = std::make_unique<Body>();
                placed->CopyFrom(body);
                placed->TranslateVector(bodyPosition, false, 0);
            }
            if (body)
                BuildNurbsBodyList(gl, bodyStyle, GLList::Body, placed.get(), bodyAlong, bodyAround);
            for (size_t i = 0; i < wings.size(); ++i)
                BuildWingGeometryLists(gl, wingStyle, wings[i], GLList::WingSurface + GLuint(i), placed.get());
            stale.bResetglGeom = stale.bResetglBody = false;
        }
        if (stale.bResetglMesh && mesh) {
            const int n = meshPanels < 0 ? int(mesh->panels.size()) : meshPanels;
            const int nodes = int(mesh->nodes.size());
            BuildPanelMeshLists(gl, GLList::Mesh, n, mesh->panels.data(), mesh->nodes.data(), nodes,
                                W3dPrefsDlg::VLM.color, bodyStyle.background, true);
            BuildPanelNormalsList(gl, GLList::PanelNormals, n, mesh->panels.data());
            BuildVortexList(gl, GLList::Vortices, n, mesh->panels.data(), mesh->nodes.data(), nodes, horseshoe);
            stale.bResetglMesh = false;
        }
    }
};
