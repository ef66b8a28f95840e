// The wing editor's 3-D preview: its lists, drawing, mouse and view buttons.

#include "editors/GL3dWingDlg.h"

#include "foil/Foil.h"
#include "plane/WingEdit.h"
#include "plane/Wing.h"
#include "view3d/DisplayLists.h"
#include "view3d/GLLightDlg.h"
#include "view3d/GLLists.h"
#include "view3d/W3dPrefsDlg.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLFunctions_1_1>
#include <QPushButton>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr GLuint MeshList = GLList::Mesh, MeshFilledList = GLList::MeshFilled;
constexpr GLuint HighlightList = 1402;
constexpr GLuint WingList = GLList::EditorWingSurface, OutlineList = GLList::EditorWingOutline;

// The normal of a quad from its two diagonals.
Vector3d quadNormal(const Vector3d &a0, const Vector3d &b0, const Vector3d &a1, const Vector3d &b1)
{
    // Corners come in strip order, a0 opposite b1 and a1 opposite b0. With a0 (0,0,0), b0 (0,1,0),
    // a1 (1,0,0) and b1 (1,1,0) the diagonals (1,1,0) and (1,-1,0) give (0,0,-2), scaled to
    // (0,0,-1). A collapsed quad keeps its near-zero vector rather than being divided by it.
    Vector3d n = (b1 - a0).cross(a1 - b0);
    const double l = n.VAbs();
    if (l >= 1.0e-10) n /= l;
    return n;
}

// The panel edges of every strip, then the two closed tips, as quad strips and quads.
void recordMeshGeometry(const Wing &wing, GLRecorder &r)
{
    for (int i = 0; i < wing.surfaceCount; ++i) {
        const Surface &s = wing.surfaces[i];
        // The loops below index up to and including nx, so the clamp holds that at MaxPoints - 1
        // and gives each strip at least one panel.
        const int nx = std::clamp(s.NX, 1, Surface::MaxPoints - 1);
        for (int k = 0; k < s.NY; ++k) {
            double tau1 = 0.0, tau2 = 1.0;
            s.GetSpanFractions(k, tau1, tau2);
            std::vector<Vector3d> edgeA, edgeB;
            auto add = [&](const Vector3d *A, const Vector3d *B, int l) {
                edgeA.push_back(A[l] * (1.0 - tau1) + B[l] * tau1);
                edgeB.push_back(A[l] * (1.0 - tau2) + B[l] * tau2);
            };
            // Runs along the top from 0 to nx - 1, then back along the bottom from nx to 0. With
            // nx = 2 that is top 0, 1 and bottom 2, 1, 0: five stations, four quads.
            for (int l = 0; l < nx; ++l) add(s.topA, s.topB, l);
            for (int l = nx; l >= 0; --l) add(s.botA, s.botB, l);
            r.begin(GL_QUAD_STRIP);
            for (size_t j = 0; j < edgeA.size(); ++j) {
                // There is one quad fewer than stations, so the last station reuses the normal
                // before it. At least three stations exist, so j - 1 is valid.
                const size_t q = j + 1 < edgeA.size() ? j : j - 1;
                r.normal(quadNormal(edgeA[q], edgeB[q], edgeA[q + 1], edgeB[q + 1]));
                r.vertex(edgeA[j]);
                r.vertex(edgeB[j]);
            }
            r.end();
        }
        auto tip = [&](const Vector3d *top, const Vector3d *bot) {
            r.begin(GL_QUADS);
            for (int l = 0; l < nx; ++l) {
                r.normal(quadNormal(top[l], top[l + 1], bot[l + 1], bot[l]));
                r.vertex(top[l]);
                r.vertex(top[l + 1]);
                r.vertex(bot[l + 1]);
                r.vertex(bot[l]);
            }
            r.end();
        };
        if (s.isTipLeft) tip(s.topA, s.botA);
        if (s.isTipRight) tip(s.topB, s.botB);
    }
}

QOpenGLFunctions_1_1 *glOf(ThreeDWidget *view) { return view ? view->gl() : nullptr; }

} // namespace

// Records one geometry twice, as lines and as fill. Both recorders are emptied before the wing is
// tested, so that without a wing the lists compile empty.
void GL3dWingDlg::GLCreateMesh(GLRecorder &lines, GLRecorder &filled) const
{
    lines.clear();
    filled.clear();
    if (!m_pWing) return;
    lines.enable(GL_DEPTH_TEST);
    lines.polygonMode(GL_FRONT_AND_BACK, GL_LINE);
    lines.color(W3dPrefsDlg::VLM.color);
    lines.lineWidth(W3dPrefsDlg::VLM.width);
    recordMeshGeometry(*m_pWing, lines);

    filled.enable(GL_DEPTH_TEST);
    filled.polygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // The offset pushes the fill back in depth, so that the mesh lines lying on the same quads win
    // the depth test. It is switched off at the end because state set in a display list outlives
    // the call.
    filled.enable(GL_POLYGON_OFFSET_FILL);
    filled.polygonOffset(1.0, 1.0);
    filled.color(s_BackgroundColor);
    filled.lineWidth(1.0);
    filled.disable(GL_LINE_STIPPLE);
    recordMeshGeometry(*m_pWing, filled);
    filled.disable(GL_POLYGON_OFFSET_FILL);
}

// The result depends on m_iSection and m_bRightSide as well as on the wing, so a change to any of
// them needs bResetglSectionHighlight before the next draw.
void GL3dWingDlg::GLCreateSectionHighlight(GLRecorder &list) const
{
    list.clear();
    if (!m_pWing) return;
    list.polygonMode(GL_FRONT, GL_LINE);
    list.disable(GL_LINE_STIPPLE);
    list.color(1.0, 0.0, 0.0);
    list.lineWidth(3.0);
    for (const WingEdit::StripEdge &edge : WingEdit::SectionEdges(*m_pWing, m_iSection, m_bRightSide, minPanelSize)) {
        list.begin(GL_LINE_STRIP);
        for (const Vector3d &p : WingEdit::EdgeContour(*m_pWing, edge)) list.vertex(p);
        list.end();
    }
}

void GL3dWingDlg::GLDraw(ThreeDWidget *view)
{
    BuildViewLists(view);
    RenderView(view);
}

// Recompiles only what the two reset flags ask for. bResetglWing covers everything, the highlight
// included, because lists belong to the GL context and GLInit sets that flag. OpenGL ignores the
// deletion of an id without a list, so the first build needs no special case.
void GL3dWingDlg::BuildViewLists(ThreeDWidget *view)
{
    QOpenGLFunctions_1_1 *gl = glOf(view);
    if (!gl) return;
    gl->glClearColor(s_BackgroundColor.redF(), s_BackgroundColor.greenF(), s_BackgroundColor.blueF(), 0.f);

    if (bResetglWing) {
        m_ArcBall.SetSphere(0.3, Vector3d(0, 0, 1), Vector3d(0, 1, 0));
        gl->glDeleteLists(GLList::ArcballSphere, 2);
        view->GLCreateArcballList(m_ArcBall, 1.0);
    }
    // Has to come before the wing block, which clears bResetglWing. Without a selected section the
    // old highlight is only deleted, and a set highlight flag waits for a selection.
    if (bResetglSectionHighlight || bResetglWing) {
        gl->glDeleteLists(HighlightList, 1);
        if (m_iSection >= 0) {
            GLRecorder highlight;
            GLCreateSectionHighlight(highlight);
            CompileList(gl, highlight, HighlightList);
            bResetglSectionHighlight = false;
        }
    }
    if (bResetglWing) {
        gl->glDeleteLists(WingList, 2);
        gl->glDeleteLists(OutlineList, 1);
        const WingDrawStyle style{s_bAlphaChannel, W3dPrefsDlg::Outline};
        BuildWingGeometryLists(gl, style, m_pWing, WingList, nullptr);
        gl->glDeleteLists(MeshList, 2);
        GLRecorder lines, filled;
        GLCreateMesh(lines, filled);
        CompileList(gl, lines, MeshList);
        CompileList(gl, filled, MeshFilledList);
        bResetglWing = false;
    }
}

void GL3dWingDlg::RenderView(ThreeDWidget *view)
{
    QOpenGLFunctions_1_1 *gl = glOf(view);
    if (!gl) return;
    // Keeps what lies at eye z up to the clip position, that is behind the plane seen from the viewer.
    const GLdouble plane[4] = {0.0, 0.0, -1.0, m_ClipPlanePos};
    gl->glMatrixMode(GL_MODELVIEW);
    // OpenGL transforms a clip plane by the inverse of the current modelview matrix, so the
    // identity must be loaded first for the plane to stay fixed to the viewer.
    gl->glLoadIdentity();
    gl->glClipPlane(GL_CLIP_PLANE1, plane);
    if (m_ClipPlanePos > 4.9999) gl->glDisable(GL_CLIP_PLANE1);
    else gl->glEnable(GL_CLIP_PLANE1);

    gl->glFlush();
    gl->glEnable(GL_DEPTH_TEST);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl->glPushMatrix();
    view->GLSetupLight(0.0, 1.0);
    // Lighting stays off for the arcball, axes and lines, which show their plain colours; it comes
    // on only around the wing surfaces.
    gl->glDisable(GL_LIGHTING);
    gl->glDisable(GL_LIGHT0);
    gl->glLoadIdentity();

    if (m_bCrossPoint && m_bArcball) {
        gl->glPushMatrix();
        m_ArcBall.XAxisToSphereRotation();
        gl->glRotated(m_ArcBall.Angle, m_ArcBall.Axis.x, m_ArcBall.Axis.y, m_ArcBall.Axis.z);
        gl->glCallList(GLList::ArcballArc);
        gl->glPopMatrix();
    }
    if (m_bArcball) {
        gl->glPushMatrix();
        m_ArcBall.ApplyRotation();
        gl->glCallList(GLList::ArcballSphere);
        gl->glPopMatrix();
    }

    // A vertex meets these in reverse order: shift, scale, rotation. The model point at minus
    // m_glRotCenter therefore lands on the view's origin and stays there while the model turns;
    // for a centre of (-0.2, 0, 0) that is (0.2, 0, 0).
    m_ArcBall.ApplyRotation();
    gl->glScaled(m_glScaled, m_glScaled, m_glScaled);
    gl->glTranslated(m_glRotCenter.x, m_glRotCenter.y, m_glRotCenter.z);

    if (m_bAxes) view->GLDrawAxes(1.0, W3dPrefsDlg::Axis3D.color, W3dPrefsDlg::Axis3D.style, W3dPrefsDlg::Axis3D.width);

    gl->glDisable(GL_LIGHTING);
    if (m_bOutline) gl->glCallList(OutlineList);
    if (m_iSection >= 0) gl->glCallList(HighlightList);

    if (GLLightDlg::s_Values.Light) {
        gl->glEnable(GL_LIGHTING);
        gl->glEnable(GL_LIGHT0);
    } else {
        gl->glDisable(GL_LIGHTING);
        gl->glDisable(GL_LIGHT0);
    }
    if (m_bSurfaces) gl->glCallList(WingList);
    gl->glDisable(GL_LIGHTING);

    if (m_bVLMPanels) {
        // With the surfaces off, nothing else would hide the panel lines on the far side, so the
        // background-coloured fill sets the depth first.
        if (!m_bSurfaces) gl->glCallList(MeshFilledList);
        gl->glCallList(MeshList);
    }

    if (m_bFoilNames && m_pWing) {
        gl->glColor3d(s_TextColor.redF(), s_TextColor.greenF(), s_TextColor.blueF());
        // Each strip labels its A end and the last one adds its B end, so four strips give five
        // labels, less those whose foil is null.
        for (int i = 0; i < m_pWing->surfaceCount; ++i) {
            const Surface &s = m_pWing->surfaces[i];
            if (s.foilA) view->renderText(s.TA.x, s.TA.y, s.TA.z, s.foilA->name);
        }
        if (m_pWing->surfaceCount > 0) {
            const Surface &s = m_pWing->surfaces[m_pWing->surfaceCount - 1];
            if (s.foilB) view->renderText(s.TB.x, s.TB.y, s.TB.z, s.foilB->name);
        }
    }

    if (m_bShowMasses && m_pWing) {
        const QColor &c = W3dPrefsDlg::MassColor;
        // The lists may differ in length: a mass without a position is left out, and one without a
        // tag is drawn unlabelled.
        for (int i = 0; i < m_pWing->pointMasses.size() && i < m_pWing->pointMassPositions.size(); ++i) {
            const Vector3d &p = m_pWing->pointMassPositions[i];
            gl->glPushMatrix();
            gl->glTranslated(p.x, p.y, p.z);
            gl->glColor3d(c.redF(), c.greenF(), c.blueF());
            view->GLRenderSphere(c, 0.02, 18, 18);
            if (i < m_pWing->pointMassTags.size()) view->renderText(0.0, 0.0, 0.02, m_pWing->pointMassTags[i]);
            gl->glPopMatrix();
        }
    }

    gl->glDisable(GL_LIGHTING);
    gl->glPopMatrix();
    gl->glDisable(GL_CLIP_PLANE1);
    gl->glFinish();
}

// Keys pressed in the view go to the dialog's own handlers, so they act the same wherever the
// focus is. Other events are ignored, which lets Qt offer them to the parent.
void GL3dWingDlg::GLInput(ThreeDWidget *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: keyPressEvent(static_cast<QKeyEvent *>(event)); break;
    case QEvent::KeyRelease: keyReleaseEvent(static_cast<QKeyEvent *>(event)); break;
    case QEvent::MouseButtonPress: ViewPressEvent(static_cast<QMouseEvent *>(event)); break;
    case QEvent::MouseButtonRelease: ViewReleaseEvent(static_cast<QMouseEvent *>(event)); break;
    case QEvent::MouseButtonDblClick: ViewDoubleClickEvent(static_cast<QMouseEvent *>(event)); break;
    case QEvent::MouseMove: ViewMoveEvent(static_cast<QMouseEvent *>(event)); break;
    case QEvent::Wheel: ViewWheelEvent(static_cast<QWheelEvent *>(event)); break;
    default: event->ignore(); break;
    }
}

void GL3dWingDlg::UpdateView()
{
    // Synchronous, so that the centre pick shows every one of its steps.
    if (isVisible() && m_pGLWidget) m_pGLWidget->repaint();
}

// The matrix is stored by columns, as OpenGL reads it, and each component is one column times v,
// which undoes the rotation. After a quarter turn about z (R[1] = 1, R[4] = -1), the view's
// (0,1,0) comes back as the model's (1,0,0); RotateToView goes the other way.
Vector3d GL3dWingDlg::RotateToModel(const Vector3d &v) const
{
    const float *R = m_ArcBall.Rotation;
    return Vector3d(R[0] * v.x + R[1] * v.y + R[2] * v.z, R[4] * v.x + R[5] * v.y + R[6] * v.z,
                    R[8] * v.x + R[9] * v.y + R[10] * v.z);
}

Vector3d GL3dWingDlg::RotateToView(const Vector3d &v) const
{
    const float *R = m_ArcBall.Rotation;
    return Vector3d(R[0] * v.x + R[4] * v.y + R[8] * v.z, R[1] * v.x + R[5] * v.y + R[9] * v.z,
                    R[2] * v.x + R[6] * v.y + R[10] * v.z);
}

// Derives the centre from the screen shift and the rotation, so it must follow a change of the
// shift. y changes sign because the shift counts it downwards: unrotated, (0.1, 0.2, 0) gives
// (0.1, -0.2, 0).
void GL3dWingDlg::UpdateRotationCenter()
{
    m_glRotCenter = RotateToModel(Vector3d(m_glViewportTrans.x, -m_glViewportTrans.y, m_glViewportTrans.z));
}

// Fits the span to 1.5 view units, so a 3 m wing gets the scale 0.5. It does not repaint by
// itself.
void GL3dWingDlg::ResetView()
{
    // A wing without span keeps the scale it had rather than an infinite one.
    if (m_pWing && m_pWing->planformSpan > 0.0 && std::isfinite(1.5 / m_pWing->planformSpan))
        m_glScaled = double(float(1.5 / m_pWing->planformSpan));
    m_glViewportTrans = Vector3d(0, 0, 0);
    m_glRotCenter = Vector3d(0, 0, 0);
    m_ArcBall.SetSphere(0.3, Vector3d(0, 0, 1), Vector3d(0, 1, 0));
    UpdateRotationCenter();
}

// Takes 16 floats in the order of the arcball's own matrix. The screen shift is kept, so the
// centre is worked out again for the new rotation before drawing.
void GL3dWingDlg::SetRotation(const float rows[16])
{
    for (int i = 0; i < 16; ++i) m_ArcBall.Rotation[i] = rows[i];
    UpdateRotationCenter();
    UpdateView();
}

void GL3dWingDlg::On3DIso()
{
    static const float iso[16] = {-0.65987748f, 0.38526487f, -0.64508355f, 0.f, -0.75137258f, -0.33720365f,
                                  0.56721509f, 0.f,         0.f,          0.85899049f, 0.51199043f, 0.f,
                                  0.f,         0.f,         0.f,          1.f};
    SetRotation(iso);
}

void GL3dWingDlg::On3DFront()
{
    // Quaternions carry half the angle, so h, the sine and cosine of 45 degrees, makes each factor
    // a quarter turn. Turns about different axes do not commute, so the order of the product
    // matters.
    const double h = std::sqrt(2.0) / 2.0;
    m_ArcBall.SetQuaternion(Quaternion(h, 0.0, -h, 0.0) * Quaternion(h, -h, 0.0, 0.0));
    UpdateRotationCenter();
    UpdateView();
}

void GL3dWingDlg::On3DLeft()
{
    const double h = std::sqrt(2.0) / 2.0;
    m_ArcBall.SetQuat(h, -h, 0.0, 0.0);
    UpdateRotationCenter();
    UpdateView();
}

void GL3dWingDlg::On3DTop()
{
    const double h = std::sqrt(2.0) / 2.0;
    m_ArcBall.SetQuat(h, 0.0, 0.0, -h);
    UpdateRotationCenter();
    UpdateView();
}

void GL3dWingDlg::On3DReset()
{
    m_glViewportTrans = Vector3d(0, 0, 0);
    m_bPickCenter = false;
    m_pPickCenter->setChecked(false);
    ResetView();
    UpdateView();
}

// Arms the pick for the next press in the view, which uses it up; a double click or a view reset
// also ends it.
void GL3dWingDlg::On3DPickCenter()
{
    m_bPickCenter = true;
    m_pPickCenter->setChecked(true);
}

void GL3dWingDlg::OnClipPlane(int pos)
{
    // The hyperbolic sine is fine near zero and coarse far out: position 10 puts the plane at
    // about 0.05, 100 at 0.59 and 300 at 5.009, beyond the 4.9999 where RenderView stops clipping.
    m_ClipPlanePos = 0.5 * std::sinh(pos / 100.0);
    UpdateView();
}

// This slot and the next five copy a check box into a flag that RenderView reads. The compiled
// lists stay valid, so a repaint is enough.
void GL3dWingDlg::OnAxes()
{
    m_bAxes = m_pAxes->isChecked();
    UpdateView();
}

void GL3dWingDlg::OnSurfaces()
{
    m_bSurfaces = m_pSurfaces->isChecked();
    UpdateView();
}

void GL3dWingDlg::OnOutline()
{
    m_bOutline = m_pOutline->isChecked();
    UpdateView();
}

void GL3dWingDlg::OnPanels()
{
    m_bVLMPanels = m_pPanels->isChecked();
    UpdateView();
}

void GL3dWingDlg::OnFoilNames()
{
    m_bFoilNames = m_pFoilNames->isChecked();
    UpdateView();
}

void GL3dWingDlg::OnShowMasses()
{
    m_bShowMasses = m_pShowMasses->isChecked();
    UpdateView();
}

// Casts a ray through the clicked point and glides the view until the surface point it hits is the
// rotation centre. A miss leaves the view as it was.
void GL3dWingDlg::Set3DRotationCenter(const QPoint &point)
{
    if (!m_pWing || !(m_glScaled > 0.0)) return;
    Vector3d g;
    m_pGLWidget->ClientToGL(point, g);
    // Undoes RenderView's transforms: divides by the scale, removes the shift, then turns back to
    // model axes. With scale 0.5, shift (0.1, 0.2) and a click at (0.25, 0.1), x and y before the
    // turn are both 0.4. The ray starts at z = 1 and runs away from the viewer.
    const Vector3d P = RotateToModel(
        Vector3d(g.x / m_glScaled - m_glViewportTrans.x, g.y / m_glScaled + m_glViewportTrans.y, 1.0));
    Vector3d U = RotateToModel(Vector3d(0.0, 0.0, -1.0));
    if (U.VAbs() >= 1.0e-10) U /= U.VAbs();
    Vector3d I;
    if (!WingEdit::PickSurface(*m_pWing, P, U, I)) return;

    // The centre is a translation, so its target is minus the hit point: from zero towards a hit
    // at (0.3, 0, 0), each step is (-0.01, 0, 0). The shift follows at every step so that
    // UpdateRotationCenter would give the same centre.
    const Vector3d step = (I * -1.0 - m_glRotCenter) / 30.0;
    for (int i = 0; i < 30; ++i) {
        m_glRotCenter += step;
        const Vector3d t = RotateToView(m_glRotCenter);
        m_glViewportTrans = Vector3d(t.x, -t.y, t.z);
        UpdateView();
    }
}

// The middle button turns the model and the left one shifts it, turns it with Control, or sets the
// centre when a pick is pending. Qt counts y downwards, so the arcball gets h - y.
void GL3dWingDlg::ViewPressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const bool inside = m_pGLWidget->rect().contains(point);
    const int h = m_pGLWidget->rect().height();
    if (inside) m_pGLWidget->setFocus();

    if (event->button() == Qt::MiddleButton) {
        m_bArcball = true;
        m_ArcBall.Click(point.x(), h - point.y());
        m_bCrossPoint = true;
        UpdateRotationCenter();
        UpdateView();
    } else if (event->button() == Qt::LeftButton) {
        if (m_bPickCenter) {
            Set3DRotationCenter(point);
        } else {
            m_bTrans = true;
            if (m_pWing && inside) {
                m_ArcBall.Click(point.x(), h - point.y());
                m_bCrossPoint = true;
                UpdateRotationCenter();
                if (event->modifiers() & Qt::ControlModifier) m_bArcball = true;
                else m_pGLWidget->setCursor(Qt::ClosedHandCursor);
            }
            UpdateView();
        }
    }
    // A press with any button ends the pick, so it cannot linger until a later click.
    m_bPickCenter = false;
    m_pPickCenter->setChecked(false);
    m_LastPoint = point;
}

void GL3dWingDlg::ViewMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const bool inside = m_pGLWidget->rect().contains(point);
    const int h = m_pGLWidget->rect().height();
    if (event->buttons() & Qt::LeftButton) {
        if ((event->modifiers() & Qt::ControlModifier) && inside) {
            // Only the rotation changes during the drag; m_glRotCenter stays, so the model turns
            // about that point.
            m_ArcBall.Drag(point.x(), h - point.y());
            UpdateView();
        } else if (m_bTrans && inside) {
            const double w = m_pGLWidget->rect().width();
            if (w > 0.0 && m_glScaled > 0.0) {
                const QPoint d = point - m_LastPoint;
                // The view is two units wide and the shift is applied before the scale, hence 2 /
                // (scale * width) per pixel. At scale 0.5 and 800 pixels, a move of 100 gives 0.5,
                // shown as 0.25 or an eighth of the width. y uses the width too, so both
                // directions move at the same rate.
                m_glViewportTrans.x += double(float(2.0 * d.x() / (m_glScaled * w)));
                m_glViewportTrans.y += double(float(2.0 * d.y() / (m_glScaled * w)));
                UpdateRotationCenter();
            }
            UpdateView();
        }
    } else if ((event->buttons() & Qt::MiddleButton) && m_pWing) {
        m_ArcBall.Drag(point.x(), h - point.y());
        UpdateView();
    }
    m_LastPoint = point;
}

void GL3dWingDlg::ViewReleaseEvent(QMouseEvent *)
{
    m_pGLWidget->setCursor(Qt::CrossCursor);
    m_bTrans = false;
    m_bArcball = false;
    m_bCrossPoint = false;
    UpdateView();
    // The centre keeps its place in the model under the new rotation.
    const Vector3d t = RotateToView(m_glRotCenter);
    // A drag leaves the shift as it was before the turn. Without this the next
    // UpdateRotationCenter would derive another centre from it and the model would jump.
    m_glViewportTrans = Vector3d(t.x, -t.y, t.z);
}

void GL3dWingDlg::ViewDoubleClickEvent(QMouseEvent *event)
{
    Set3DRotationCenter(event->position().toPoint());
    m_bPickCenter = false;
    m_pPickCenter->setChecked(false);
    UpdateView();
}

void GL3dWingDlg::ViewWheelEvent(QWheelEvent *event)
{
    if (m_pGLWidget->rect().contains(event->position().toPoint())) m_pGLWidget->setFocus();
    // Without reversal a forward notch shrinks the view, from 1.0 to about 0.943, and a backward
    // one restores it. Shift and centre are model lengths applied before the scale, so they need
    // no change.
    const double f = s_bReverseZoom ? 1.06 : 1.0 / 1.06;
    if (event->angleDelta().y() > 0) m_glScaled *= f;
    else m_glScaled /= f;
    UpdateView();
}
