// The module's 3-D scene: which display lists are rebuilt at each paint and how they are drawn,
// the texts written over the scene, and the side panel's view controls.

#include "planemodule/QVentrix.h"
#include "widgets/DialogPlacement.h"

#include "analysis3d/PanelAnalysis.h"
#include "widgets/WorkerRun.h"
#include "analysis3d/PanelMesh.h"
#include "analysis3d/PolarDefinition.h"
#include "core/FileWriter.h"
#include "core/MathConstants.h"
#include "core/Units.h"
#include "foil/Foil.h"
#include "plane/Body.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "view3d/GL3DScales.h"
#include "view3d/GLLightDlg.h"
#include "view3d/GLLists.h"
#include "view3d/W3dPrefsDlg.h"
#include "view3d/gl/FlowLists.h"
#include "view3d/gl/ResultLists.h"
#include "view3d/gl/ViewControls.h"
#include "widgets/ModuleHost.h"
#include "widgets/ProgressDlg.h"
#include "core/WarningSink.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QOpenGLFunctions_1_1>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

LineStyle3D style3D(const QVentrix::LineStyle &s) { return LineStyle3D{s.style, s.width, s.color}; }

// List names are fixed numbers that are used again at each rebuild, so the old list is removed
// first. The test lets callers delete a list that was never built.
void deleteList(QOpenGLFunctions_1_1 *gl, GLuint name)
{
    if (gl->glIsList(name)) gl->glDeleteLists(name, 1);
}

// A list that was not built is skipped, so the drawing code may ask for a list without checking
// whether its data existed.
void callList(QOpenGLFunctions_1_1 *gl, GLuint name)
{
    if (gl->glIsList(name)) gl->glCallList(name);
}

// Gathers the polar's reference values for the force lists, so that their builders do not depend
// on WPolar.
ForceReference forceReference(const WPolar &polar)
{
    ForceReference r;
    r.density = polar.density;
    r.refArea = polar.refArea;
    r.refChord = polar.refChord;
    r.refSpan = polar.refSpan;
    r.beta = polar.beta;
    return r;
}

QColor background(const ModuleHost *host)
{
    return host ? host->backgroundColor : QColor(0, 5, 10);
}

QFont textFont(const ModuleHost *host) { return host ? host->textFont : QFont(); }

void setTextColor(const ModuleHost *host, QOpenGLFunctions_1_1 *gl)
{
    // White is used without a host. OpenGL takes components from 0 to 1, hence redF and its like
    // rather than the 0 to 255 values.
    const QColor c = host ? host->textColor : QColor(Qt::white);
    gl->glColor3d(c.redF(), c.greenF(), c.blueF());
}

// Fixed notation padded to a field width, as the legends line their values up.
QString fixed(double value, int width, int decimals)
{
    // fixed(1.5, 8, 3) gives 1.500 with three blanks before it. A value that is infinite or not a
    // number is printed as zero, so the columns keep their width.
    return QString("%1").arg(std::isfinite(value) ? value : 0.0, width, 'f', decimals, QLatin1Char(' '));
}

bool stabilityPolar(const WPolar *polar) { return polar && polar->polarType == WPolar::Stability; }

} // namespace

// ------------------------------------------------------------------ scene

void QVentrix::GLResize(ThreeDWidget *view3d, int, int)
{
    ClientRect3D = view3d->rect();
    // Fit3DView returns early while this flag is set, so it is cleared to make a resize fit the
    // scale again.
    bIs3DScaleSet = false;
    Fit3DView();
}

// A plane's point takes precedence over the wing's. The count is clamped to the array size, so a
// bad stored count cannot lead to reads past the end, and it is set to zero when there is no
// point. The pointer belongs to the operating point and is valid only as long as that is.
const float *QVentrix::CurrentCp(int &count) const
{
    if (curPOpp) {
        count = std::clamp(curPOpp->PanelCount, 0, PlaneOpp::MaxPanels);
        return curPOpp->Cp;
    }
    if (curWOpp) {
        count = std::clamp(curWOpp->PanelCount, 0, WOpp::MaxPanels);
        return curWOpp->Cp;
    }
    count = 0;
    return nullptr;
}

// Rebuilds the display lists whose stale flag is set and clears each flag once its list is up to
// date; Render3DView then merely calls them. bResetglOpp stands for a new operating point and
// makes all the result lists stale at once. A flag whose data, view or option is missing may stay
// set, so the list is built when it is first needed.
void QVentrix::Build3DLists(ThreeDWidget *view3d)
{
    QOpenGLFunctions_1_1 *gl = view3d->gl();
    if (!gl) return;
    // Without a wing these flags are raised at each call, so the blocks below remove the lists
    // left over from the previous wing.
    if (!curWing) stale.bResetglGeom = stale.bResetglMesh = stale.bResetglOpp = true;
    const QColor back = background(mainFrame);
    gl->glClearColor(back.redF(), back.greenF(), back.blueF(), 0.f);
    if (!gl->glIsList(GLList::ArcballSphere)) view3d->GLCreateArcballList(arcBall, 1.0);
    // A run on its worker thread reads (and, tilted, moves) the mesh: the lists wait for its end.
    if (analysisRunning) return;
    Wing *const *wings = ShownWings();
    const Body *shownBody = ShownBody();

    const bool in3D = view == View3D;
    // The geometry, mesh and Cp legend serve both views, while the wake and the result lists are
    // built in View3D alone.
    const bool inScene = in3D || view == StabilityView;
    // The wait cursor only while lists are really rebuilt: flags that wait for their data, view
    // or option must not make it flicker at every frame of a rotation.
    const GLStaleFlags &f = stale;
    // Repeats the conditions of the blocks below. A new kind of list needs its flag here too, or
    // its rebuild shows no wait cursor.
    const bool rebuilding =
        (f.bResetglBody && shownBody)
        || (curWing && inScene
            && (f.bResetglGeom || (f.bResetglMesh && bVLMPanels) || (f.bResetglWake && in3D) || f.bResetglLegend
                || f.bResetglOpp
                || (in3D && (f.bResetglLift || f.bResetglDrag || f.bResetglDownwash || f.bResetglPanelForce
                             || f.bResetglPanelCp))));
    // Paired with the restore at the end of the method. A return added in between would leave the
    // wait cursor on.
    if (rebuilding) QApplication::setOverrideCursor(Qt::WaitCursor);
    PanelMesh *mesh = panelMesh();
    // The stored sizes are clamped to the real lengths of the vectors, and an empty mesh gives
    // null pointers with a count of zero.
    const int panelCount = mesh ? std::clamp(mesh->matSize, 0, int(mesh->panels.size())) : 0;
    const Panel *panels = panelCount ? mesh->panels.data() : nullptr;
    const int nodeCount = mesh ? std::clamp(mesh->nodeSize, 0, int(mesh->nodes.size())) : 0;
    const Vector3d *nodes = nodeCount ? mesh->nodes.data() : nullptr;
    // A lattice or panel point carries per-panel results; a lifting-line point none.
    const bool panelResults = curWOpp && curWOpp->Method != AnalysisMethod::LLT;

    // The body lists are in the body's own coordinates; CallDisplayLists moves them to their place
    // in the plane. The flag stays set until there is a body to build.
    if (stale.bResetglBody && shownBody) {
        deleteList(gl, GLList::Body);
        deleteList(gl, GLList::BodyOutline);
        BodyDrawStyle bs;
        bs.alphaChannel = mainFrame ? mainFrame->Transparency() : true;
        bs.outline = style3D(Outline);
        bs.vlmColor = VLM.color;
        bs.background = back;
        if (shownBody->bodyType == Body::FlatPanels) BuildFlatBodyList(gl, bs, GLList::Body, shownBody);
        else BuildNurbsBodyList(gl, bs, GLList::Body, shownBody, NXPoints, NHoopPoints);
        stale.bResetglBody = false;
    }

    if (stale.bResetglGeom && inScene) {
        std::unique_ptr<Body> placed;
        const Body *body = shownBody;
        // The wing lists are built against the body at its place in the plane, so a copy is moved
        // there and the shown body stays as it is. The pointer declared outside this block keeps
        // the copy alive until the wings are done.
        if (shownBody && curPlane) {
            placed = std::make_unique<Body>();
            placed->CopyFrom(shownBody);
            placed->TranslateVector(curPlane->BodyPos(), false, 0);
            body = placed.get();
        }
        WingDrawStyle ws;
        ws.alphaChannel = mainFrame ? mainFrame->Transparency() : true;
        ws.outline = style3D(Outline);
        // Each of the four wings has its own list at the base name plus k, so the three names
        // after each base must stay free. CallDisplayLists uses the same numbering.
        for (int k = 0; k < 4; ++k) {
            deleteList(gl, GLList::WingSurface + k);
            deleteList(gl, GLList::WingOutline + k);
            if (wings[k]) BuildWingGeometryLists(gl, ws, wings[k], GLList::WingSurface + k, body);
        }
        stale.bResetglGeom = false;
    }

    // A new mesh also makes the wake stale, but outside View3D the wake flag stays set for later.
    if (stale.bResetglMesh || stale.bResetglWake) {
        if (in3D) {
            deleteList(gl, GLList::WakeMesh);
            if (curWPolar && curWPolar->analysisMethod == WPolar::Panels && mesh && !mesh->wakePanels.empty())
                BuildPanelMeshLists(gl, GLList::WakeMesh, std::clamp(mesh->wakeSize, 0, int(mesh->wakePanels.size())),
                                    mesh->wakePanels.data(), mesh->wakeNodes.data(),
                                    std::clamp(mesh->wakeNodeCount, 0, int(mesh->wakeNodes.size())), Wake.color, back,
                                    false);
            stale.bResetglWake = false;
        }
        // While the panels are switched off the flag is kept, so the mesh lists are built once the
        // option comes on.
        if (stale.bResetglMesh && bVLMPanels && inScene) {
            deleteList(gl, GLList::Mesh);
            deleteList(gl, GLList::MeshFilled);
            deleteList(gl, GLList::PanelNormals);
            deleteList(gl, GLList::Vortices);
            if (panelCount) {
                BuildPanelMeshLists(gl, GLList::Mesh, panelCount, panels, nodes, nodeCount, VLM.color, back, true);
                BuildPanelNormalsList(gl, GLList::PanelNormals, panelCount, panels);
                // The last argument is true only for a VLM polar that has vlm1 set.
                BuildVortexList(gl, GLList::Vortices, panelCount, panels, nodes, nodeCount,
                                curWPolar && curWPolar->analysisMethod == WPolar::VLM && curWPolar->vlm1);
            }
            stale.bResetglMesh = false;
        }
    }

    const ForceReference ref = curWPolar ? forceReference(*curWPolar) : ForceReference();
    // The old lists are deleted before the data are tested, so that without a point or polar the
    // earlier results vanish instead of staying on screen.
    if ((stale.bResetglLift || stale.bResetglOpp) && in3D) {
        deleteList(gl, GLList::LiftForce);
        deleteList(gl, GLList::MomentArcs);
        for (int k = 0; k < 4; ++k) {
            deleteList(gl, GLList::LiftLine + k);
            deleteList(gl, GLList::TopTransition + k);
            deleteList(gl, GLList::BottomTransition + k);
        }
        if (curWOpp && curWPolar && (curWing || curPOpp)) {
            for (int k = 0; k < 4; ++k) {
                // Each wing of a plane has its own point, so a wing lacking one is passed over
                // while the others are still built.
                if (!wings[k] || !ShownPoint(k)) continue;
                BuildLiftLineList(gl, *wings[k], *ShownPoint(k), ref, LiftScale, style3D(XCP), GLList::LiftLine + k);
                BuildTransitionLists(gl, *wings[k], *ShownPoint(k), style3D(XTop), style3D(XBot),
                                     GLList::TopTransition + k);
            }
            // Unlike the lift lines, the force and the moment arcs exist once for the whole
            // object, so they are built outside the loop.
            BuildLiftForceList(gl, *curWOpp, ref, LiftScale, style3D(XCP));
            if (curWing) BuildMomentArcList(gl, *curWing, *curWOpp, ref, LiftScale, style3D(Moment));
        }
        stale.bResetglLift = false;
    }

    if ((stale.bResetglDrag || stale.bResetglOpp) && in3D) {
        for (int k = 0; k < 4; ++k) {
            deleteList(gl, GLList::DragLine + k);
            if (!wings[k] || !ShownPoint(k) || !curWPolar) continue;
            // Both kinds of drag go into one list and the two switches are read here, at build
            // time. Changing bICd or bVCd therefore takes effect only after a rebuild.
            BuildDragLineList(gl, *wings[k], *ShownPoint(k), ref, DragScale, bICd, bVCd, style3D(IDrag),
                              style3D(VDrag), GLList::DragLine + k);
        }
        stale.bResetglDrag = false;
    }

    if ((stale.bResetglDownwash || stale.bResetglOpp) && in3D) {
        for (int k = 0; k < 4; ++k) {
            deleteList(gl, GLList::Downwash + k);
            if (!wings[k] || !ShownPoint(k)) continue;
            BuildDownwashList(gl, *wings[k], *ShownPoint(k), VelocityScale, style3D(Downwash), GLList::Downwash + k);
        }
        stale.bResetglDownwash = false;
    }

    int cpCount = 0;
    const float *cp = CurrentCp(cpCount);
    if ((stale.bResetglPanelForce || stale.bResetglOpp) && in3D) {
        deleteList(gl, GLList::PanelForces);
        const bool data = curWing && curWOpp && curWPolar;
        // The dynamic pressure, half the density times the speed squared: a density of 1.225 and a
        // speed of 10 give 61.25. It turns pressure coefficients into forces per unit area.
        const double q = data ? 0.5 * curWPolar->density * curWOpp->QInf * curWOpp->QInf : 0.0;
        BuildPanelForceList(gl, data ? panels : nullptr, panelCount, cp, cpCount, q, LiftScale,
                            data && curWPolar->analysisMethod == WPolar::VLM);
        stale.bResetglPanelForce = false;
    }

    if ((stale.bResetglPanelCp || stale.bResetglOpp) && in3D) {
        deleteList(gl, GLList::CpColors);
        const bool data = curWing && curWOpp;
        BuildCpColorList(gl, nodes, nodeCount, data ? panels : nullptr, panelCount, cp, cpCount, bAutoCpScale,
                         LegendMin, LegendMax);
        stale.bResetglPanelCp = false;
    }

    if ((stale.bResetglLegend || stale.bResetglOpp) && inScene) {
        deleteList(gl, GLList::CpLegendBar);
        // The bar is built for the size of the widget, which is why Fit3DView raises the legend
        // flag.
        if (curWOpp) BuildCpLegendBarList(gl, ClientRect3D.width(), ClientRect3D.height());
        stale.bResetglLegend = false;
    }

    // The flow lists are computed outside the paint; a paint only compiles what is ready and
    // leaves the flag set until then.
    auto compileFlow = [&](bool &staleFlag, bool shown, std::unique_ptr<GLRecorder> &record, GLuint list,
                           bool streamlines) {
        if (!((staleFlag || stale.bResetglOpp) && in3D)) return;
        // bResetglOpp is cleared at the end of this build, so the need is noted in the flow's own
        // flag, which lasts until the computation has delivered its record.
        staleFlag = true;
        if (!(shown && curWing && panelResults)) return;
        // The record was made outside the paint and is turned into a list here, where the GL
        // context is at hand. It is used once and then dropped, so the next stale flag asks for a
        // fresh computation.
        if (record) {
            deleteList(gl, list);
            CompileList(gl, *record, list);
            record.reset();
            staleFlag = false;
        } else {
            // Nothing is computed here; the request is queued, and the paint goes on without this
            // list.
            scheduleFlow(streamlines);
        }
    };
    compileFlow(stale.bResetglStream, bStream, m_streamRecord, GLList::Streamlines, true);
    compileFlow(stale.bResetglSurfSpeeds, bSpeeds, m_speedsRecord, GLList::SurfaceVelocities, false);

    // Cleared last because all the result blocks above test it.
    stale.bResetglOpp = false;
    if (rebuilding) QApplication::restoreOverrideCursor();
}

// Draws one frame from the lists that Build3DLists compiled. The order of the matrix calls carries
// the meaning: first items fixed to the view, then the turned and scaled model, then the legends
// in the fixed frame again.
void QVentrix::Render3DView(ThreeDWidget *view3d)
{
    QOpenGLFunctions_1_1 *gl = view3d->gl();
    if (!gl) return;
    arcBall.pView = view3d;
    // Set3DRotationCenter watches this counter to learn that its step has been painted.
    ++m_paintCount;
    // The light grows slowly with the wing: a span of 2 gives 1, a span of 20 gives 10 to the
    // power 0.1, about 1.26.
    double lightFactor = curWing ? double(float(std::pow(curWing->planformSpan / 2.0, 0.1))) : 1.0;
    if (!(lightFactor > 0.0) || !std::isfinite(lightFactor)) lightFactor = 1.0; // a zero or unreadable span

    // OpenGL keeps points where -z + ClipPlanePos is not negative, so what lies nearer than z =
    // ClipPlanePos is cut away. The plane is taken in the coordinates of the matrix current at
    // this call, so it does not turn with the model.
    const GLdouble plane[4] = {0.0, 0.0, -1.0, ClipPlanePos};
    gl->glClipPlane(GL_CLIP_PLANE1, plane);
    auto clip = [&]() {
        if (ClipPlanePos > NoClipThreshold) gl->glDisable(GL_CLIP_PLANE1);
        else gl->glEnable(GL_CLIP_PLANE1);
    };
    clip();
    gl->glFlush();
    gl->glEnable(GL_DEPTH_TEST);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl->glPushMatrix();
    clip();

    // Lighting is set up once per frame and then switched off, so that texts and lines keep their
    // plain colours. CallDisplayLists turns it on for the surfaces alone.
    view3d->GLSetupLight(0.0, lightFactor);
    gl->glDisable(GL_LIGHTING);
    gl->glDisable(GL_LIGHT0);

    const bool stability = stabilityPolar(curWPolar);
    if (curWOpp && curWOpp->PolarType == WPolar::Stability) {
        setTextColor(mainFrame, gl);
        view3d->renderText(15, 15, tr("Time =") + QString("%1s").arg(ModeTime, 6, 'f', 3), textFont(mainFrame));
    }

    if (pGLLightDlg && pGLLightDlg->isVisible()) {
        const GLLightValues &L = GLLightDlg::s_Values;
        gl->glDisable(GL_LIGHTING);
        gl->glPushMatrix();
        // Drawn before the model's rotation, so the sphere marks the lamp's place in the view. Its
        // radius grows with the height: ZLight = 2 gives (2 + 2) / 40 = 0.1.
        gl->glTranslated(L.XLight, L.YLight, L.ZLight);
        view3d->GLRenderSphere(QColor(int(L.Red * 255), int(L.Green * 255), int(L.Blue * 255)),
                               (L.ZLight + 2.0) / 40.0, 18, 18);
        gl->glPopMatrix();
    }

    gl->glLoadIdentity();
    if (bArcball && bCrossPoint) {
        gl->glPushMatrix();
        arcBall.XAxisToSphereRotation();
        gl->glRotated(arcBall.Angle, arcBall.Axis.x, arcBall.Axis.y, arcBall.Axis.z);
        callList(gl, GLList::ArcballArc);
        gl->glPopMatrix();
    }
    // Drawn before the scaling below, so the sphere keeps its size at any zoom.
    if (bArcball) {
        gl->glPushMatrix();
        arcBall.ApplyRotation();
        callList(gl, GLList::ArcballSphere);
        gl->glPopMatrix();
    }

    // OpenGL applies the last call to the points first: the model is moved by ObjectOffset in its
    // own units, then scaled, then turned. The turn is therefore about whatever point the offset
    // has brought to the origin.
    arcBall.ApplyRotation();
    gl->glScaled(Scale3D, Scale3D, Scale3D);
    gl->glTranslated(ObjectOffset.x, ObjectOffset.y, ObjectOffset.z);
    // The inverse scale cancels the zoom, so the axes keep their length on screen.
    if (bAxes) view3d->GLDrawAxes(1.0 / Scale3D, Axis3D.color, Axis3D.style, Axis3D.width);

    if (stability) {
        // The eigenmode animation's displacement of the plane at ModeTime.
        gl->glTranslated(ModeTranslation.x, ModeTranslation.y, ModeTranslation.z);
        // ModeRotation is in radians and glRotated takes degrees: 0.1 becomes about 5.73.
        gl->glRotated(ModeRotation.x * 180.0 / PI, 1.0, 0.0, 0.0);
        gl->glRotated(ModeRotation.y * 180.0 / PI, 0.0, 1.0, 0.0);
        gl->glRotated(ModeRotation.z * 180.0 / PI, 0.0, 0.0, 1.0);
        if (std::fabs(curWPolar->beta) > 0.001) gl->glRotated(-curWPolar->beta, 0.0, 0.0, 1.0);
    }

    // This call leaves its alpha and sideslip rotations on the matrix. The foil names and masses
    // come after it so that they sit on the tilted model.
    CallDisplayLists(view3d);
    if (bFoilNames) DrawFoilNames(view3d);
    if (bShowMasses) Draw3DMasses(view3d);

    // Drops the model's matrix and the clipping, so that the legends stay in place and are not
    // cut.
    gl->glLoadIdentity();
    gl->glDisable(GL_CLIP_PLANE1);

    if (curWing) DrawWingLegend(view3d);
    if (curWOpp) DrawWOppLegend(view3d);

    // The Cp colours take precedence over the panel forces; both legends use the same colour bar,
    // with different numbers beside it. A lifting-line point has no panel results and so gets
    // neither.
    if (b3DCp && curWOpp && curWOpp->Method != AnalysisMethod::LLT) {
        DrawCpLegendText(view3d);
        callList(gl, GLList::CpLegendBar);
    } else if (bPanelForce && curWOpp && curWOpp->Method != AnalysisMethod::LLT) {
        DrawPanelForceLegend(view3d);
        callList(gl, GLList::CpLegendBar);
    }
    gl->glPopMatrix();
    gl->glDisable(GL_CLIP_PLANE1);
}

// Draws the lists in the frame each was built for, adding rotations along the way and not undoing
// them. Moving a call across one of the glRotated lines would tilt its list by the wrong angle.
void QVentrix::CallDisplayLists(ThreeDWidget *view3d)
{
    QOpenGLFunctions_1_1 *gl = view3d->gl();
    Wing *const *wings = ShownWings();
    const Body *shownBody = ShownBody();
    const bool panelResults = curWOpp && curWOpp->Method != AnalysisMethod::LLT;
    gl->glDisable(GL_LIGHTING);
    gl->glDisable(GL_LIGHT0);

    if (curWPolar && curWPolar->analysisMethod == WPolar::Panels && curWPolar->tiltedGeometry && bWakePanels)
        callList(gl, GLList::WakeMesh);
    if (bMoments && curWOpp) callList(gl, GLList::MomentArcs);
    if (curWOpp) {
        // While a flow is stale its old list may still exist. It is not drawn, so streamlines of
        // an earlier point never appear with the new one.
        if (bStream && panelResults && !stale.bResetglStream) callList(gl, GLList::Streamlines);
        if (bSpeeds && panelResults && !stale.bResetglSurfSpeeds) callList(gl, GLList::SurfaceVelocities);
        // From here on the drawing is tilted by the angle of attack. The wake, the moment arcs and
        // the flow lists above are drawn before the tilt.
        gl->glRotated(FiniteAngle(curWOpp->Alpha), 0.0, 1.0, 0.0);
    }
    if (bVLMPanels && curWing) {
        if (b3DCp && curWOpp) {
            callList(gl, GLList::Mesh);
        } else if (!bSurfaces) {
            callList(gl, GLList::MeshFilled);
            callList(gl, GLList::Mesh);
        } else {
            callList(gl, GLList::Mesh);
        }
    }
    if (bVortices && curWing) {
        callList(gl, GLList::PanelNormals);
        callList(gl, GLList::Vortices);
    }
    if (b3DCp && panelResults) callList(gl, GLList::CpColors);
    if (bPanelForce && panelResults) callList(gl, GLList::PanelForces);
    // The panel mesh, Cp colours and panel forces are drawn before this sideslip turn, the lift
    // lines, outlines and surfaces after it.
    if (curWPolar && std::fabs(curWPolar->beta) > 0.001) gl->glRotated(-FiniteAngle(curWPolar->beta), 0.0, 0.0, 1.0);
    if (bXCP && curWOpp) {
        for (int k = 0; k < 4; ++k)
            if (wings[k]) callList(gl, GLList::LiftLine + k);
        callList(gl, GLList::LiftForce);
    }
    gl->glDisable(GL_LIGHTING);
    gl->glDisable(GL_LIGHT0);

    const Vector3d bodyPos = curPlane ? curPlane->BodyPos() : Vector3d();
    // The body lists are in the body's own frame, so the matrix is moved there and back again.
    // Without the second move all that follows would be shifted.
    auto drawBody = [&](GLuint name) {
        if (!shownBody) return;
        if (curPlane) gl->glTranslated(bodyPos.x, 0.0, bodyPos.z);
        callList(gl, name);
        if (curPlane) gl->glTranslated(-bodyPos.x, 0.0, -bodyPos.z);
    };
    if (bOutline) {
        for (int k = 0; k < 4; ++k)
            if (wings[k]) callList(gl, GLList::WingOutline + k);
        drawBody(GLList::BodyOutline);
    }
    // Lighting follows the user's switch for the surfaces and is turned off again right after
    // them, so that the result lines stay unlit.
    if (GLLightDlg::s_Values.Light) {
        gl->glEnable(GL_LIGHTING);
        gl->glEnable(GL_LIGHT0);
    } else {
        gl->glDisable(GL_LIGHTING);
        gl->glDisable(GL_LIGHT0);
    }
    if (bSurfaces) {
        for (int k = 0; k < 4; ++k)
            if (wings[k]) callList(gl, GLList::WingSurface + k);
        drawBody(GLList::Body);
    }
    gl->glDisable(GL_LIGHTING);
    gl->glDisable(GL_LIGHT0);
    // Adds the wing's number to the base name, as Build3DLists did when it built the lists.
    auto perWing = [&](bool on, GLuint base) {
        if (!on || !curWOpp) return;
        for (int k = 0; k < 4; ++k)
            if (wings[k]) callList(gl, base + k);
    };
    perWing(bICd || bVCd, GLList::DragLine);
    perWing(bDownwash, GLList::Downwash);
    perWing(bXTop, GLList::TopTransition);
    perWing(bXBot, GLList::BottomTransition);
}

void QVentrix::DrawFoilNames(ThreeDWidget *view3d)
{
    setTextColor(mainFrame, view3d->gl());
    const QFont font = textFont(mainFrame);
    for (int k = 0; k < 4; ++k) {
        const Wing *wing = ShownWings()[k];
        if (!wing) continue;
        // The stored count is clamped to the array size before it is used as an index.
        const int n = std::clamp(wing->surfaceCount, 0, Wing::MaxSurfaces);
        for (int j = 0; j < n; ++j) {
            const Surface &s = wing->surfaces[j];
            // Each surface names the foil at its A side and only the last one names its B side, so
            // a shared joint is labelled once. Four surfaces give five names.
            if (s.foilA) view3d->renderText(s.LA.x, s.LA.y, s.LA.z, s.foilA->name, font);
        }
        if (n > 0) {
            const Surface &s = wing->surfaces[n - 1];
            if (s.foilB) view3d->renderText(s.LB.x, s.LB.y, s.LB.z, s.foilB->name, font);
        }
    }
}

void QVentrix::Draw3DMasses(ThreeDWidget *view3d)
{
    QOpenGLFunctions_1_1 *gl = view3d->gl();
    Wing *const *wings = ShownWings();
    const Body *shownBody = ShownBody();
    QString unit;
    // Without a host the masses are shown unconverted, with unit number 1 as their label.
    GetMassUnitLabel(unit, mainFrame ? mainFrame->weightUnit : 1);
    const double factor = mainFrame ? mainFrame->kgtoUnit : 1.0;
    const QFont font; // the toolkit's default, not the text font
    auto massText = [&](double kg) { return QString(" %1").arg(kg * factor, 7, 'g', 3, QLatin1Char(' ')) + unit; };
    auto color = [gl](const QColor &c) { gl->glColor3d(c.redF(), c.greenF(), c.blueF()); };
    // At least 1, because the label offset 25 / w below divides by it.
    const double w = std::max(1, ClientRect3D.width());

    auto drawMasses = [&](const QList<double> &masses, const QList<Vector3d> &positions, const QList<QString> &tags,
                          const Vector3d &origin) {
        color(MassColor);
        // Values, positions and tags are separate lists, so only entries present in all three are
        // drawn: three masses with two tags give two spheres.
        const int n = int(std::min({masses.size(), positions.size(), tags.size()}));
        for (int j = 0; j < n; ++j) {
            gl->glPushMatrix();
            gl->glTranslated(origin.x, origin.y, origin.z);
            gl->glTranslated(positions[j].x, positions[j].y, positions[j].z);
            view3d->GLRenderSphere(MassColor, 0.01, 18, 18);
            view3d->renderText(0.0, 0.0, 0.02, tags[j] + massText(masses[j]), font);
            gl->glPopMatrix();
        }
    };

    for (int k = 0; k < 4; ++k) {
        Wing *wing = wings[k];
        if (!wing) continue;
        if (curPlane) {
            color(QColor::fromRgbF(0.3, 0.3, 1.0));
            gl->glPushMatrix();
            const Vector3d le = curPlane->WingLE(k);
            gl->glTranslated(le.x, le.y, le.z);
            // Puts the wing's mass label a quarter of the projected span from the leading edge
            // position, upwards for a fin and sideways for a wing. A span of 2 puts it 0.5 out.
            if (wing->isFin) gl->glTranslated(0.0, 0.0, 0.25 * wing->projectedSpan);
            else gl->glTranslated(0.0, 0.25 * wing->projectedSpan, 0.0);
            view3d->renderText(0.0, 0.0, 25.0 / w, wing->name + massText(wing->volumeMass), font);
            gl->glPopMatrix();
        }
        // A wing's point masses are stored relative to the wing and need its place in the plane
        // added. The plane's own masses below are already in its coordinates and get a zero
        // origin.
        drawMasses(wing->pointMasses, wing->pointMassPositions, wing->pointMassTags,
                   curPlane ? curPlane->WingLE(k) : Vector3d());
    }
    if (curPlane) drawMasses(curPlane->MassValues, curPlane->MassPositions, curPlane->MassTags, Vector3d());
    if (shownBody) {
        if (curPlane) {
            color(QColor::fromRgbF(0.0, 0.0, 0.7));
            gl->glPushMatrix();
            const Vector3d b = curPlane->BodyPos();
            gl->glTranslated(b.x, b.y, b.z);
            view3d->renderText(0.0, 0.0, 25.0 / w, shownBody->name + massText(shownBody->volumeMass), font);
            gl->glPopMatrix();
        }
        drawMasses(shownBody->pointMasses, shownBody->pointMassPositions, shownBody->pointMassTags,
                   curPlane ? curPlane->BodyPos() : Vector3d());
    }

    // The plane's centre of gravity and mass take precedence over the wing's; with neither there
    // is nothing to mark.
    Vector3d cog;
    double mass = 0.0;
    if (curPlane) {
        cog = curPlane->CoG;
        mass = curPlane->TotalMass();
    } else if (curWing) {
        cog = curWing->CoG;
        mass = curWing->TotalMass();
    } else {
        return;
    }
    gl->glPushMatrix();
    gl->glTranslated(cog.x, cog.y, cog.z);
    view3d->GLRenderSphere(QColor(255, 0, 0), 0.01, 18, 18);
    view3d->renderText(0.0, 0.0, 0.02, "CoG " + QString("%1").arg(mass * factor, 7, 'g', 3, QLatin1Char(' ')) + unit,
                       font);
    gl->glPopMatrix();
}

// Writes downwards from a start height worked out from the number of lines, so that the block ends
// at the bottom of the view. For a plane the values are those of its main wing.
void QVentrix::DrawWingLegend(ThreeDWidget *view3d)
{
    Wing *wing = curPlane ? &curPlane->MainWing : curWing;
    if (!wing || !mainFrame) return;
    QOpenGLFunctions_1_1 *gl = view3d->gl();
    const ModuleHost &m = *mainFrame;
    const QFont font = textFont(mainFrame);
    const int h = QFontMetrics(font).height();
    const WPolar *polar = curWPolar;
    const bool tail = curPlane && curPlane->HasElevator;
    // Must match the line calls below: eight before the polar block and four after the tail volume
    // make 12, a polar adds two and an elevator one. With all of them and a line height of 15 the
    // block starts 225 pixels above the bottom.
    const int lines = (polar ? 14 : 12) + (tail ? 1 : 0);

    gl->glDisable(GL_LIGHTING);
    gl->glDisable(GL_LIGHT0);
    setTextColor(mainFrame, gl);
    const int x = ClientRect3D.left() + 15;
    int y = ClientRect3D.bottom() - lines * h;
    QString length, area, mass;
    GetLengthUnitLabel(length, m.lengthUnit);
    GetAreaUnitLabel(area, m.areaUnit);
    GetMassUnitLabel(mass, m.weightUnit);
    auto line = [&](const QString &text) {
        view3d->renderText(x, y, text, font);
        y += h;
    };

    // A biplane's second wing counts in the area, and so in the wing load as well.
    const double A = wing->planformArea + (curPlane && curPlane->Biplane ? curPlane->SecondWing.planformArea : 0.0);
    // The polar's centre of gravity is preferred, since it is the one the results belong to; the
    // plane's and then the wing's follow.
    const double xcg = polar ? polar->CoG.x : curPlane ? curPlane->CoG.x : wing->CoG.x;
    // A wing without sections shows zero here, because first() and last() must not be called on an
    // empty list.
    const double rootChord = wing->sections.isEmpty() ? 0.0 : wing->sections.first()->chord;
    const double tipTwist = wing->sections.isEmpty() ? 0.0 : wing->sections.last()->twist;

    line(curPlane ? curPlane->PlaneName : wing->name);
    line(tr("Wing Span      = %1 ").arg(fixed(wing->planformSpan * m.mtoUnit, 8, 3)) + length);
    line(tr("XYProj. Span   = %1 ").arg(fixed(wing->projectedSpan * m.mtoUnit, 8, 3)) + length);
    line(tr("Root Chord     = %1 ").arg(fixed(rootChord * m.mtoUnit, 8, 3)) + length);
    line(tr("M.A.C.         = %1 ").arg(fixed(wing->MAC * m.mtoUnit, 8, 3)) + length);
    line(tr("X_CG           = %1 ").arg(fixed(xcg * m.mtoUnit, 8, 3)) + length);
    line(tr("Wing Area      = %1 ").arg(fixed(A * m.m2toUnit, 8, 3)) + area);
    line(tr("XYProj. Area   = %1 ").arg(fixed(wing->projectedArea * m.m2toUnit, 8, 3)) + area);
    if (polar) {
        // A stability polar takes the mass from the plane or wing itself; other polars carry their
        // own.
        const double M = polar->polarType == WPolar::Stability ? (curPlane ? curPlane->TotalMass() : wing->TotalMass())
                                                               : polar->mass;
        line(tr("Plane Mass     = %1 ").arg(fixed(M * m.kgtoUnit, 7, 2)) + mass);
        const double areaShown = A * m.m2toUnit;
        // Worked out in the displayed units: 1.5 kg on 0.3 m² gives 5 kg/m². A zero area gives
        // zero instead of a division by zero.
        const double load = areaShown != 0.0 ? M * m.kgtoUnit / areaShown : 0.0;
        line(tr("Wing Load      = %1 ").arg(PolarDefinition::WingLoadingText(load), 8) + mass + "/" + area);
    }
    if (tail) line(tr("Tail Volume    = %1").arg(fixed(curPlane->TailVolume(), 7, 2)));
    line(tr("Tip Twist      = %1").arg(fixed(tipTwist, 7, 2)));
    line(tr("Aspect Ratio   = %1").arg(fixed(wing->aspectRatio, 7, 2)));
    line(tr("Taper Ratio    = %1").arg(fixed(wing->taperRatio, 7, 2)));
    line(tr("Root-Tip Sweep = %1").arg(fixed(wing->AverageSweep(), 7, 2)));
}

void QVentrix::DrawWOppLegend(ThreeDWidget *view3d)
{
    const WOpp *opp = curWOpp;
    const Wing *wing = curPlane ? &curPlane->MainWing : curWing;
    if (!opp || !wing || !mainFrame) return;
    QOpenGLFunctions_1_1 *gl = view3d->gl();
    const ModuleHost &m = *mainFrame;
    const QFont font = textFont(mainFrame);
    const QFontMetrics fm(font);
    const int h = fm.height();
    const int xr = ClientRect3D.right() - 10;
    const bool stability = opp->PolarType == WPolar::Stability;
    // The block holds 13 lines, or 14 with the neutral point. As each line steps down before it
    // writes, the last one lands one row above the bottom edge in both cases.
    int y = ClientRect3D.bottom() - 14 * h - (stability ? h : 0);
    gl->glDisable(GL_LIGHTING);
    gl->glDisable(GL_LIGHT0);
    setTextColor(mainFrame, gl);
    // The width of each text is measured and taken from the right margin, so the lines end flush
    // whatever their length.
    auto write = [&](const QString &text) { view3d->renderText(xr - fm.horizontalAdvance(text), y, text, font); };
    // The warning stands directly above the first line and moves the whole block up by one row.
    if (opp->OutOfEnvelope) {
        y -= h;
        write(tr("Point is out of the flight envelope"));
    }
    auto line = [&](const QString &text) {
        y += h;
        write(text);
    };
    QString speed, length;
    GetSpeedUnitLabel(speed, m.speedUnit);
    GetLengthUnitLabel(length, m.lengthUnit);
    // A longer unit label leaves less room for the number: with three characters, as in m/s, the
    // speed gets six places and one decimal.
    const int sw = speed.length() == 2 ? 7 : speed.length() == 3 ? 6 : 5;
    const int sd = speed.length() == 2 ? 2 : 1;
    const QString deg = QString::fromUtf8("°");
    const double cd = opp->ICD + opp->VCD;
    // A zero denominator or a quotient that is not finite shows as zero.
    auto ratioOrZero = [](double a, double b) { return b != 0.0 && std::isfinite(a / b) ? a / b : 0.0; };
    line(tr("V = %1 ").arg(fixed(opp->QInf * m.mstoUnit, sw, sd)) + speed);
    line(tr("Alpha = %1").arg(fixed(opp->Alpha, 9, 4)) + deg);
    line(tr("Sideslip = %1").arg(fixed(opp->Beta, 9, 4)) + deg);
    line(tr("Bank = %1").arg(fixed(opp->Phi, 9, 4)) + deg);
    line(tr("Control pos. = %1 ").arg(fixed(opp->Ctrl, 9, 4)));
    line(tr("CL = %1 ").arg(fixed(opp->CL, 9, 4)));
    line(tr("CD = %1 ").arg(fixed(cd, 9, 4)));
    // The span efficiency, CL squared over pi times aspect ratio times induced drag: CL = 0.5,
    // aspect ratio 10 and ICD = 0.01 give about 0.796.
    line(tr("Efficiency = %1 ").arg(
        fixed(ratioOrZero(opp->CL * opp->CL / 3.14159265358979, wing->aspectRatio * opp->ICD), 9, 4)));
    line(tr("CL/CD = %1 ").arg(fixed(ratioOrZero(opp->CL, cd), 9, 4)));
    line(tr("Cl = %1 ").arg(fixed(opp->GRm, 9, 4)));
    line(tr("Cm = %1 ").arg(fixed(opp->GCm, 9, 4)));
    line(tr("Cn = %1 ").arg(fixed(opp->GYm, 9, 4)));
    const int lw = length.length() == 1 ? 8 : length.length() == 2 ? 7 : 6;
    if (stability) line(tr("X_NP = %1 ").arg(fixed(opp->XNP * m.mtoUnit, lw, 3)) + length);
    line(tr("X_CP = %1 ").arg(fixed(opp->XCP * m.mtoUnit, lw, 3)) + length);
}

void QVentrix::DrawCpLegendText(ThreeDWidget *view3d)
{
    QOpenGLFunctions_1_1 *gl = view3d->gl();
    // Both legend texts take their positions from the same layout function and size, so their
    // labels share one set of heights.
    const LegendLayout L = CpLegendLayout(ClientRect3D.width(), ClientRect3D.height());
    const QFont font = textFont(mainFrame);
    const QFontMetrics fm(font);
    gl->glDisable(GL_LIGHTING);
    gl->glDisable(GL_LIGHT0);
    gl->glPolygonMode(GL_FRONT, GL_LINE);
    setTextColor(mainFrame, gl);
    // Twenty steps give 21 labels, from LegendMin at level 0 to LegendMax at level 20. A range
    // from -1 to 1 has steps of 0.1. The heading takes level 21.
    const double step = (LegendMax - LegendMin) / 20.0;
    auto label = [&](const QString &text, double y) {
        // The text width is in pixels and L.pixel converts it to scene units, so the labels end
        // flush to the left of the bar with a gap of five pixels.
        view3d->renderText(0.94 * L.k - (fm.horizontalAdvance(text) + 5) * L.pixel, y, 0.0, text, font);
    };
    for (int i = 0; i <= 20; ++i) label(fixed(LegendMin + i * step, 5, 2), L.level(i));
    label("Cp", L.level(21));
}

void QVentrix::DrawPanelForceLegend(ThreeDWidget *view3d)
{
    if (!curWPolar || !curWOpp) return;
    QOpenGLFunctions_1_1 *gl = view3d->gl();
    QString unit;
    GetForceUnitLabel(unit, mainFrame ? mainFrame->forceUnit : 0);
    // The same panels as the arrows' colours, so that the numbers match them.
    int cpCount = 0;
    const float *cp = CurrentCp(cpCount);
    PanelMesh *mesh = panelMesh();
    if (!cp || !mesh) return;
    const PanelForceRange r = PanelForces(mesh->panels.data(), std::clamp(mesh->matSize, 0, int(mesh->panels.size())),
                                          cp, cpCount);
    // A minimum above the maximum means that no panel gave a value, so there is no range to label.
    if (r.min > r.max) return;
    // The dynamic pressure times the force unit's factor turns the range found on the panels into
    // displayed forces.
    const double k = 0.5 * curWPolar->density * curWOpp->QInf * curWOpp->QInf
                     * (mainFrame ? mainFrame->NtoUnit : 1.0);
    const LegendLayout L = CpLegendLayout(ClientRect3D.width(), ClientRect3D.height());
    const QFont font = textFont(mainFrame);
    const QFontMetrics fm(font);
    gl->glDisable(GL_LIGHTING);
    gl->glDisable(GL_LIGHT0);
    gl->glPolygonMode(GL_FRONT, GL_LINE);
    setTextColor(mainFrame, gl);
    auto label = [&](const QString &text, double y) {
        view3d->renderText(0.94 * L.k - (fm.horizontalAdvance(text) + 5) * L.pixel, y, 0.0, text, font);
    };
    for (int i = 0; i <= 20; ++i) {
        // Runs evenly from the smallest to the largest force: from -2 to 2 each level adds 0.2.
        const double v = k * r.min + i * (k * r.max - k * r.min) / 20.0;
        label(QString("%1").arg(std::isfinite(v) ? v : 0.0, 5, 'g', 3, QLatin1Char(' ')), L.level(i));
    }
    label(unit, L.level(21));
}

// ------------------------------------------------------------------ flow computations

void QVentrix::scheduleFlow(bool streamlines)
{
    bool &queued = streamlines ? m_streamQueued : m_speedsQueued;
    // A flow may stay stale over many paints, so one request per kind is kept waiting. While a
    // computation runs nothing is queued; the flag stays stale and a later paint asks again.
    if (queued || m_flowBusy) return;
    queued = true;
    // The zero timer fires from the event loop, after the current paint has returned. The
    // computation opens a dialog and takes time, so it must not run inside a paint.
    QTimer::singleShot(0, this, streamlines ? &QVentrix::BuildStreamlineList : &QVentrix::BuildSurfaceVelocityList);
}

// Returns false only when the run was cancelled. Missing data give true with an empty result: the
// caller then records an empty list, the flag is cleared, and the paints stop asking for it.
bool QVentrix::runFlow(bool streamlines, FlowResult &result)
{
    PanelMesh *mesh = panelMesh();
    PanelAnalysis *engine = panelEngine();
    if (!mesh || !engine || !curWOpp || !curWPolar) return true;
    // The strengths come from the plane's point when there is one, as in CurrentCp.
    const float *mu = curPOpp ? curPOpp->DoubletStrength : curWOpp->DoubletStrength;
    const float *sigma = curPOpp ? curPOpp->SourceStrength : curWOpp->SourceStrength;
    const double qInf = curWOpp->QInf;
    const int panelCount = std::clamp(mesh->matSize, 0, int(mesh->panels.size()));
    const int nodeCount = std::clamp(mesh->nodeSize, 0, int(mesh->nodes.size()));
    // The engine's kernels read as many strengths as the mesh has panels.
    if (panelCount > WOpp::MaxPanels) return true;
    // Streamlines sample the field close to the vortex legs: a wider core keeps them from being
    // thrown off there.
    const double core = streamlines ? 0.0005 : CoreSize;
    // The total velocity at a point: what the panels induce plus the free stream along x. The
    // lambda holds bare pointers into the operating point and the engine, so neither may be
    // deleted while the worker runs.
    VelocityField velocity = [engine, mu, sigma, qInf, core](const Vector3d &P) {
        Vector3d V;
        engine->InducedVelocityAtF(P, mu, sigma, V, true, core);
        return V + Vector3d(qInf, 0.0, 0.0);
    };

    TaskFeedback &feedback = flowFeedback;
    ProgressDlg dlg(feedback, this);
    dlg.setWindowTitle(streamlines ? tr("Streamlines calculation") : tr("Surface velocities"));
    dlg.SetRange(0, panelCount);
    dlg.SetValue(0);
    if (mainFrame) DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
    dlg.setWindowModality(Qt::ApplicationModal);
    dlg.show();

    // The feedback object is a member that outlives each run. Without the reset, an earlier cancel
    // would end this run at its first poll.
    feedback.reset();
    feedback.setProgressMaximum(panelCount);
    QTimer progress;
    // The worker writes only to the feedback object. This timer carries the number to the dialog
    // on the interface thread, as widgets must not be touched from another one.
    connect(&progress, &QTimer::timeout, &dlg, [&dlg, &feedback] { dlg.SetValue(int(feedback.progress())); });
    progress.start(50);
    // Each poll reports the progress and asks for a cancel in one call, so the computation needs
    // no other link to the dialog.
    CancelPoll cancel = [&feedback](int done) {
        feedback.setProgress(done);
        return feedback.isCanceled();
    };

    FlowWing wings[4];
    int n = 0;
    Wing *const *shown = ShownWings();
    // Wings without panels are left out and the rest close up: if only wings 0 and 2 have panels
    // they become entries 0 and 1.
    for (int k = 0; k < 4; ++k)
        if (shown[k] && mesh->wingParts[k].panelCount > 0)
            wings[n++] = FlowWing{mesh->wingParts[k].firstPanel, mesh->wingParts[k].panelCount};
    const StreamlineParams params = pScales ? pScales->stream : StreamlineParams();
    const double alpha = curWOpp->Alpha;
    const bool panelMethod = curWPolar->analysisMethod == WPolar::Panels;
    // The scale is held as a percentage: 50 becomes 0.5.
    const double scale = VelocityScale / 100.0;
    const Panel *panels = mesh->panels.data();
    const Vector3d *nodes = mesh->nodes.data();
    {
        // The worker reads the mesh and the point: the module's commands and the 3-D lists wait.
        const bool wasRunning = analysisRunning;
        // Build3DLists returns early while this is set. The earlier value is put back afterwards,
        // not simply false, in case it was set already.
        analysisRunning = true;
        // The lambda captures locals by reference, so the call must not return before the worker
        // has finished.
        RunOnWorkerThread([&] {
            result = streamlines ? ::ComputeStreamlines(params, wings, n, panels, panelCount, nodes, nodeCount, alpha,
                                                        velocity, cancel)
                                 : ::ComputeSurfaceVelocities(panels, panelCount, panelMethod, qInf, alpha, scale,
                                                              velocity, cancel);
        });
        analysisRunning = wasRunning;
    }
    progress.stop();
    if (mainFrame) mainFrame->dlgPos = DialogPlacement::Position(&dlg);
    dlg.hide();
    return !result.cancelled;
}

void QVentrix::BuildStreamlineList() { computeFlow(true); }
void QVentrix::BuildSurfaceVelocityList() { computeFlow(false); }

void QVentrix::computeFlow(bool streamlines)
{
    (streamlines ? m_streamQueued : m_speedsQueued) = false;
    bool &shown = streamlines ? bStream : bSpeeds;
    // Time passed between the request and this call, so the state is tested again: the wing, the
    // point or the option may be gone. The queued flag was cleared first, so that a later paint
    // can ask again even after this return.
    if (m_flowBusy || !curWing || !curWOpp || !shown) return;
    // Set for the whole run, so that paints and timers handled meanwhile cannot start a second
    // computation.
    m_flowBusy = true;
    FlowResult result;
    const bool done = runFlow(streamlines, result);
    m_flowBusy = false;
    if (done) {
        // The lines are only recorded here, as no GL context is assumed. The repaint at the end
        // makes Build3DLists compile the record.
        auto record = std::make_unique<GLRecorder>();
        RecordFlowLines(result, streamlines, style3D(streamlines ? StreamLines : Wake), *record);
        (streamlines ? m_streamRecord : m_speedsRecord) = std::move(record);
    } else {
        // Nothing half-done is shown: the box goes off and the list stays stale.
        shown = false;
        if (QCheckBox *box = streamlines ? streamCheck : surfSpeedCheck) box->setChecked(false);
        (streamlines ? stale.bResetglStream : stale.bResetglSurfSpeeds) = true;
    }
    RefreshView();
}

// ------------------------------------------------------------------ view controls

void QVentrix::UpdateViewMatrix()
{
    for (int i = 0; i < 16; ++i) ViewMatrix[i] = arcBall.Rotation[i];
}

void QVentrix::setViewButtons(QAction *checked)
{
    // Any of the four actions may be absent; the rest behave as a group with one checked.
    for (QAction *a : {xViewAct, yViewAct, zViewAct, isoViewAct})
        if (a) a->setChecked(a == checked);
}

void QVentrix::On3DFront()
{
    setViewButtons(xViewAct);
    // The square root of one half, which gives each quaternion unit length, as 0.5 + 0.5 = 1. The
    // product depends on the order of its factors, so they must not be swapped.
    const double r = 0.7071067811865476;
    const Quaternion q = Quaternion(r, 0.0, -r, 0.0) * Quaternion(r, -r, 0.0, 0.0);
    arcBall.SetQuaternion(q);
    UpdateViewMatrix();
    RefreshView();
}

void QVentrix::On3DLeft()
{
    setViewButtons(yViewAct);
    const double r = 0.7071067811865476;
    arcBall.SetQuat(r, -r, 0.0, 0.0);
    UpdateViewMatrix();
    RefreshView();
}

void QVentrix::On3DTop()
{
    setViewButtons(zViewAct);
    const double r = 0.7071067811865476;
    arcBall.SetQuat(r, 0.0, 0.0, -r);
    UpdateViewMatrix();
    RefreshView();
}

void QVentrix::On3DIso()
{
    setViewButtons(isoViewAct);
    // Writes the orientation straight into the rotation matrix instead of going through a
    // quaternion; ViewMatrix is then brought into line as in the other views.
    ArcBall::SetDefaultOrientation(arcBall.Rotation);
    UpdateViewMatrix();
    RefreshView();
}

void QVentrix::On3DReset()
{
    // Back to the fitted view about the origin: a picked or panned centre goes too.
    ObjectOffset = Vector3d();
    ViewOffset = Vector3d();
    // The pick mode ends as well, and its button is released so that the panel shows it.
    bPickCenter = false;
    if (pickCenterButton) pickCenterButton->setChecked(false);
    // Makes Fit3DView work out the scale again; otherwise it would keep the current zoom. The
    // rotation is not touched by this command.
    bIs3DScaleSet = false;
    Fit3DView();
    UpdateViewMatrix();
    RefreshView();
}

void QVentrix::On3DPickCenter()
{
    // The button's state decides; without a button each call switches the mode over.
    bPickCenter = pickCenterButton ? pickCenterButton->isChecked() : !bPickCenter;
}

void QVentrix::OnClipPlane(int value)
{
    ClipPlanePos = ClipPlaneFromSlider(value);
    RefreshView();
}

void QVentrix::OnLight()
{
    GLLightDlg::s_Values.Light = lightCheck ? lightCheck->isChecked() : GLLightDlg::s_Values.Light;
    RefreshView();
}

void QVentrix::OnSetupLight()
{
    if (view != View3D && view != StabilityView) return;
    if (!pGLLightDlg) return;
    // The dialog is shown without blocking, so it needs the widget set beforehand to act on it
    // while it is open.
    pGLLightDlg->pGLWidget = threeDWidget;
    pGLLightDlg->show();
    RefreshView();
}

// The dialog keeps its values in static members, so the module's styles are copied in before it
// runs and copied back only if it is accepted. A cancel leaves the module unchanged.
void QVentrix::On3DPrefs()
{
    if (!pW3dPrefsDlg) return;
    if (mainFrame) DialogPlacement::Restore(pW3dPrefsDlg, mainFrame->dlgPos);
    struct Pair
    {
        LineStyle &mine;
        LineStyle3D &dialog;
    };
    // Each row ties a style of the module to the dialog's member by reference, so one table serves
    // both directions. A new style needs one row here and the flag of its list below.
    Pair pairs[] = {{Axis3D, W3dPrefsDlg::Axis3D}, {VLM, W3dPrefsDlg::VLM},         {Outline, W3dPrefsDlg::Outline},
                    {XCP, W3dPrefsDlg::XCP},       {Moment, W3dPrefsDlg::Moment},   {IDrag, W3dPrefsDlg::IDrag},
                    {VDrag, W3dPrefsDlg::VDrag},   {XTop, W3dPrefsDlg::XTop},       {XBot, W3dPrefsDlg::XBot},
                    {Downwash, W3dPrefsDlg::Downwash}, {Wake, W3dPrefsDlg::Wake}, {StreamLines, W3dPrefsDlg::StreamLines}};
    W3dPrefsDlg::bWakePanels = bWakePanels;
    W3dPrefsDlg::MassColor = MassColor;
    for (Pair &p : pairs) p.dialog = style3D(p.mine);
    pW3dPrefsDlg->InitDialog();
    if (pW3dPrefsDlg->exec() == QDialog::Accepted) {
        bWakePanels = W3dPrefsDlg::bWakePanels;
        MassColor = W3dPrefsDlg::MassColor;
        for (Pair &p : pairs) p.mine = LineStyle{p.dialog.style, p.dialog.width, p.dialog.color};
        // Colours and line styles are compiled into the lists, so a repaint alone would show the
        // old ones. bResetglOpp covers the lift, drag, downwash and other result lists.
        stale.bResetglWake = stale.bResetglBody = stale.bResetglGeom = stale.bResetglMesh = true;
        stale.bResetglOpp = stale.bResetglStream = true;
        RefreshView();
    }
    if (mainFrame) mainFrame->dlgPos = DialogPlacement::Position(pW3dPrefsDlg);
}

// Scales the model to the view once; later calls change nothing until bIs3DScaleSet is cleared, so
// the user's zoom is kept.
void QVentrix::Fit3DView()
{
    const bool fitted = view == View3D || (view == StabilityView && stabView == Mode3D);
    if (!fitted) return;
    // Raised before the early return, because the legend bar depends on the widget's size even
    // when the scale stays.
    if (view == View3D) stale.bResetglLegend = true;
    if (bIs3DScaleSet) return;
    if (threeDWidget) ClientRect3D = threeDWidget->rect();
    double scale = 0.0;
    // The wing's span decides and, without a wing, the body's length. With neither the flag stays
    // unset, so the next call tries again once there is an object.
    if (curWing) scale = FitScale(curWing->planformSpan);
    else if (curBody) scale = FitScale(curBody->Length());
    else return;
    if (scale > 0.0) Scale3D = scale;
    ViewOffset = Vector3d();
    bIs3DScaleSet = true;
}

void QVentrix::FitCurrentView()
{
    if (view == View3D || (view == StabilityView && stabView == Mode3D)) Fit3DView();
    else LayoutGraphs();
}

// Finds the panel under the mouse and slides the model until the picked point lies at the origin,
// about which the scene turns. Without a hit nothing changes.
void QVentrix::Set3DRotationCenter(const QPoint &point)
{
    if (!threeDWidget) return;
    Vector3d p;
    threeDWidget->ClientToGL(point, p);
    const bool fitted = view == View3D || (view == StabilityView && stabView == Mode3D);
    PanelMesh *mesh = panelMesh();
    const int panelCount = mesh ? std::clamp(mesh->matSize, 0, int(mesh->panels.size())) : 0;
    if (!fitted || panelCount == 0) return;
    // The angle of attack is passed because the model is drawn tilted by it when there is a point;
    // the pick has to test the panels where they are seen.
    const PanelPick pick = PickPanel(p.x, p.y, arcBall.Rotation, Scale3D, ViewOffset, curWOpp != nullptr,
                                     curWOpp ? curWOpp->Alpha : 0.0, mesh->panels.data(), panelCount, mesh->nodes.data());
    if (!pick.hit) return;
    const float *R = arcBall.Rotation;
    // Fills the upper 3 by 3 part with the transposed rotation, so element 1 takes R[4] and
    // element 4 takes R[1]. The last row and column are those of the identity.
    for (int i = 0; i < 16; ++i) ViewMatrix[i] = (i % 4 == 3 || i >= 12) ? (i == 15 ? 1.0 : 0.0) : R[(i % 4) * 4 + i / 4];
    // Thirty equal steps end with the offset at minus the picked point: from offset 0 and a point
    // at x = 3 each step is -0.1, and the last one reaches -3.
    const Vector3d step = (-pick.point - ObjectOffset) / 30.0;
    for (int i = 0; i < 30; ++i) {
        ObjectOffset += step;
        const Vector3d &O = ObjectOffset;
        // The rotation is stored by columns, so the x component uses elements 0, 4 and 8.
        // ViewOffset is the turned offset with y reversed; PickPanel reads it, so it must keep up
        // with ObjectOffset.
        const Vector3d r(R[0] * O.x + R[4] * O.y + R[8] * O.z, R[1] * O.x + R[5] * O.y + R[9] * O.z,
                         R[2] * O.x + R[6] * O.y + R[10] * O.z);
        ViewOffset = Vector3d(r.x, -r.y, r.z);
        // Each step is shown: the next one waits for this one's paint (user input held back).
        const int before = m_paintCount;
        threeDWidget->update();
        // A hidden widget is not painted, so waiting would use up the full 200 ms at each of the
        // 30 steps, six seconds in all.
        if (!threeDWidget->isVisible()) continue;
        QElapsedTimer wait;
        wait.start();
        // Ends when the paint counter moves or after 200 ms, so a paint that never comes cannot
        // hang the program.
        while (m_paintCount == before && wait.elapsed() < 200)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
    }
}

bool QVentrix::Grab3DImage(const QString &fileName, const char *format)
{
    // Without a widget the result is a plain false; only a failed write also warns the user.
    if (!threeDWidget) return false;
    QString error;
    if (!FileWriter::WriteImage(fileName, threeDWidget->grabFramebuffer(), format, error)) {
        WarningSink::warn(tr("Warning"), tr("The image could not be written:\n%1").arg(error));
        return false;
    }
    return true;
}

// The target hands out the addresses of this object's members, so the dialog changes the scales
// directly and then calls changed. It must not do so after this object is gone.
void QVentrix::ConnectScales(GL3DScales *scales)
{
    pScales = scales;
    if (!scales) return;
    scales->host = mainFrame;
    GL3DScales::ScaleTarget t;
    t.autoCpScale = &bAutoCpScale;
    t.legendMin = &LegendMin;
    t.legendMax = &LegendMax;
    t.liftScale = &LiftScale;
    t.dragScale = &DragScale;
    t.velocityScale = &VelocityScale;
    // The argument is a set of bits, so one change may mark several lists: CpRange together with
    // Legend raises two flags and repaints once.
    t.changed = [this](unsigned c) {
        if (c & GL3DScales::CpRange) stale.bResetglPanelCp = true;
        if (c & GL3DScales::Legend) stale.bResetglLegend = true;
        if (c & GL3DScales::Lift) stale.bResetglLift = true;
        if (c & GL3DScales::PanelForce) stale.bResetglPanelForce = true;
        if (c & GL3DScales::Drag) stale.bResetglDrag = true;
        if (c & GL3DScales::Downwash) stale.bResetglDownwash = true;
        if (c & GL3DScales::Stream) stale.bResetglStream = true;
        RefreshView();
    };
    scales->SetTarget(t);
}

// "Cp" replaces the plain surfaces and the force arrows, and either of them replaces "Cp".
void QVentrix::On3DCp()
{
    // Switching the colours off does not bring the surfaces or the arrows back; the user has to
    // choose them again.
    b3DCp = cpCheck->isChecked();
    if (b3DCp) {
        bSurfaces = bPanelForce = false;
        surfacesCheck->setChecked(false);
        panelForceCheck->setChecked(false);
    }
    // Marked stale when switched off too, which costs one rebuild but leaves no old colours for
    // the next time.
    stale.bResetglPanelCp = true;
    RefreshView();
}

void QVentrix::OnSurfaces()
{
    bSurfaces = surfacesCheck->isChecked();
    // The Cp colours give way to the surfaces, while the force arrows may stay on together with
    // them.
    if (bSurfaces) {
        b3DCp = false;
        cpCheck->setChecked(false);
    }
    stale.bResetglGeom = true;
    RefreshView();
}

void QVentrix::OnPanelForce()
{
    bPanelForce = panelForceCheck->isChecked();
    if (bPanelForce) {
        b3DCp = false;
        cpCheck->setChecked(false);
    }
    stale.bResetglPanelForce = true;
    // In another view or during the animation no repaint is asked for here. The flag set above
    // stays, so the arrows are rebuilt at the next paint of View3D.
    if (view == View3D && !bAnimateWOpp) RefreshView();
}
