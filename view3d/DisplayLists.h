#pragma once
// Names of the module's display lists and the flags that make the next paint rebuild them.
// Several views reuse the same names; each view's context holds its own lists.

namespace GLList {
constexpr unsigned ArcballSphere = 1414, ArcballArc = 1415;
constexpr unsigned Body = 4321, BodyOutline = 4324;
constexpr unsigned WingSurface = 1300;      // + wing index 0..3
constexpr unsigned WingOutline = 1304;      // + wing index 0..3
constexpr unsigned WakeMesh = 1383;
constexpr unsigned Mesh = 1372, MeshFilled = 1373;
constexpr unsigned PanelNormals = 1385, Vortices = 1386;
constexpr unsigned LiftForce = 1222, MomentArcs = 1223;
constexpr unsigned LiftLine = 1232, DragLine = 1236, Downwash = 1241; // + wing index
constexpr unsigned TopTransition = 1245, BottomTransition = 1249;   // + wing index
constexpr unsigned PanelForces = 1391, CpColors = 1390, CpLegendBar = 1378;
constexpr unsigned Streamlines = 1220, SurfaceVelocities = 1221;
// The editors' own lists.
constexpr unsigned EditorWingSurface = 1400, EditorWingOutline = 1404;
constexpr unsigned EditorBodyMesh = 5322, EditorBodyMeshFilled = 5325;
} // namespace GLList

// All set at construction and again whenever the view gets a new context, so that the next
// paint compiles whatever has data; a flag whose lists cannot be built yet stays set.
struct GLStaleFlags
{
    bool bResetglGeom = true;
    bool bResetglBody = true;
    bool bResetglMesh = true;
    bool bResetglWake = true;
    bool bResetglOpp = true;
    bool bResetglLift = true;
    bool bResetglDrag = true;
    bool bResetglDownwash = true;
    bool bResetglPanelForce = true;
    bool bResetglPanelCp = true;
    bool bResetglLegend = true;
    bool bResetglStream = true;
    bool bResetglSurfSpeeds = true;

    void setAll() { *this = GLStaleFlags(); }
};
