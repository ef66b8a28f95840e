/*
 * Two view owners for the tests: one counts the callbacks and leaves drawing to a function the
 * test supplies, the other paints a scene of wings, body and mesh from display lists. The scene
 * compiles its lists inside the paint, when the context is at hand, and only those marked stale;
 * after that it just replays them. A test that changes geometry, style or mesh settings must
 * therefore set the matching stale flag before the next paint, or the old lists are drawn again.
 * Counters are left public to be read after painting.
 */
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
        // An empty function is allowed and draws nothing; calling it unchecked would throw.
        if (draw) draw(view);
    }
    void GLResize(ThreeDWidget *, int, int) override { ++resizes; }
    void GLInput(ThreeDWidget *, QEvent *event) override
    {
        ++inputs;
        // Only the type is kept, since the event itself need not outlive this call.
        lastInput = event->type();
        event->accept();
    }
    bool GLContextMenu(ThreeDWidget *, QContextMenuEvent *) override
    {
        ++menus;
        return true;
    }
};

#include "gl/ListFixtures.h"
#include "view3d/ArcBall.h"
#include "view3d/DisplayLists.h"
#include "view3d/GLLists.h"
#include "view3d/W3dPrefsDlg.h"

#include <QOpenGLFunctions_1_1>

// A stand-in for the module: compiles the stale lists of its wings, body and mesh in the paint
// and draws them with the light, the arcball rotation and one scale.
class SceneOwner : public ThreeDOwner
{
public:
    // Borrowed, like the body and the mesh: they must live as long as a paint may rebuild the
    // lists. A wing's index here is also its offset from the first surface and outline list.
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
    BodyDrawStyle bodyStyle = BodyStyleFromPrefs(false, QColor(26, 20, 40));
    bool showSurfaces = true, showOutline = true, showMesh = false, showVortices = false, showNormals = false;
    bool showBody = true, light = true, horseshoe = false;
    GLStaleFlags stale;
    // Errors are drained from GL twice per paint, after the build and after the drawing, and add
    // up over all paints.
    int glErrors = 0;
    // Counts rebuilds of the wing and body lists only; a rebuild of the mesh alone leaves it
    // unchanged.
    int builds = 0;

    // A new context holds none of the lists, so everything has to be compiled at the first paint.
    void GLInit(ThreeDWidget *) override { stale.setAll(); }

    void GLDraw(ThreeDWidget *view) override
    {
        QOpenGLFunctions_1_1 *gl = view->gl();
        build(gl);
        while (gl->glGetError() != GL_NO_ERROR) ++glErrors;

        gl->glMatrixMode(GL_MODELVIEW);
        gl->glLoadIdentity();
        // Set up before the rotation is applied, so that the light stays in place while the scene
        // turns under it.
        if (light) view->GLSetupLight(0.0, 1.0);
        gl->glPushMatrix();
        // GL applies these to a vertex in reverse: move the centre to the origin, scale, then
        // rotate, so the scene turns about its centre. With centre x = 0.5 and scale 2, x = 1.5
        // lands at 2 before the rotation.
        arcBall.ApplyRotation();
        gl->glScaled(scale, scale, scale);
        gl->glTranslated(-centre.x, -centre.y, -centre.z);
        if (showSurfaces) {
            if (light) gl->glEnable(GL_LIGHTING);
            for (size_t i = 0; i < wings.size(); ++i) gl->glCallList(GLList::WingSurface + GLuint(i));
            if (body && showBody) gl->glCallList(GLList::Body);
        }
        // Lighting goes off so that the lines below show their own colours.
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
        // Either flag rebuilds wings and body together, because the wing lists are built against
        // the placed body.
        if (stale.bResetglGeom || stale.bResetglBody) {
            ++builds;
            std::unique_ptr<Body> placed;
            if (body) {
                // The body is moved as a copy, so the test's own stays where it is and repeated
                // builds do not add up the shift. The copy is freed at the end of this block, once
                // the lists are compiled.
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
        // Without a mesh the flag stays set, so a mesh given later is compiled at the next paint.
        if (stale.bResetglMesh && mesh) {
            // A count set by the test must not exceed the panels the mesh holds, as it is passed
            // on unchecked.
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
