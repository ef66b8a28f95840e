// The body editor's views: their regions and scales, rotation, the mouse and wheel, the display
// lists and painting.

#include "editors/GL3dBodyDlg.h"

#include "core/Units.h"
#include "view3d/DisplayLists.h"
#include "view3d/GLLists.h"
#include "view3d/W3dPrefsDlg.h"
#include "widgets/ModuleHost.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLFunctions_1_1>
#include <QPushButton>
#include <QTableView>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------------------
// Views: regions, scales, rotation

namespace {

// These display list names are picked by hand instead of by glGenLists, so each one must stay
// different from the others and from the GLList names used in the same context.
enum ListId : GLuint {
    BodySideList = 1304,
    FrameList = 1305,
    Frame3DList = 1306,
    FrameGridList = 1307,
    BodyGridList = 1308,
    BodyMarkerList = 1309,
    FrameMarkerList = 1310,
    BodySurfaceList = 4321,
    BodyOutlineList = 4324,
    BodyMeshList = 5322,
};

// A scale that divides without blowing up: kept when the new one is not finite or not positive.
double SafeScale(double proposed, double previous)
{
    // A body of zero length makes the callers divide by zero and propose infinity; the previous
    // scale then stays in force, and later divisions by the scale remain defined.
    return std::isfinite(proposed) && proposed > 0.0 ? proposed : previous;
}

// Each set bit is a drawn pixel and the lowest bit comes first. 0xCFCF repeats six pixels on and
// two off, 0x6666 two on and two off, and 0xFF18 a dash of eight and a dot of two with gaps of
// three.
GLushort Stipple(int style)
{
    switch (style) {
    case 1: return 0xCFCF;
    case 2: return 0x6666;
    case 3: return 0xFF18;
    case 4: return 0x7E66;
    // Any other style number is drawn as a solid line.
    default: return 0xFFFF;
    }
}

} // namespace

// Runs for a fresh GL context. The flags make the next GLDraw compile everything again, whatever
// was built before.
void GL3dBodyDlg::GLInit(ThreeDWidget *)
{
    // A new context holds none of our lists.
    m_bResetglBody = m_bResetglBody2D = m_bResetglMarkers = true;
    // Keeps RenderViews from calling the 3-D body lists until BuildViewLists has compiled them in
    // the new context.
    m_bListsExist = false;
}

// The regions come first because the three scale resets read the splits that SetViewRects works
// out. User zoom and pan are lost on a resize.
void GL3dBodyDlg::GLResize(ThreeDWidget *, int, int)
{
    SetViewRects();
    ResetView3DScale();
    ResetBodyScale();
    ResetFrameScale();
}

void GL3dBodyDlg::SetViewRects()
{
    const ThreeDWidget::ViewRect &r = m_3dWidget.GLViewRect;
    m_Top = r.top;
    // For a view rectangle from -1 to 1 this is 2 / 6 = 0.33, so the left column takes two thirds
    // of the width and the frame view the right third.
    m_VerticalSplit = (r.right - r.left) / 6.0;
    // With top 0.6 and bottom -0.6 this is 0.2: the body view takes the upper third of the left
    // column and the 3-D view the rest.
    m_HorizontalSplit = (r.top - r.bottom) / 6.0;
    auto rect = [this](double x0, double y0, double x1, double y1) {
        // GL's y runs up and the widget's y runs down; normalized() gives a proper top-left
        // corner, from which RenderOverlay places its text.
        return QRect(m_3dWidget.GLToClient(x0, y0), m_3dWidget.GLToClient(x1, y1)).normalized();
    };
    m_BodyRect = rect(r.left, r.top, m_VerticalSplit, m_HorizontalSplit);
    m_FrameRect = rect(m_VerticalSplit, r.top, r.right, r.bottom);
    m_3DRect = rect(r.left, m_HorizontalSplit, m_VerticalSplit, r.bottom);
}

// The rectangles include their edges and so share the pixels on the separators. The order of the
// tests settles those: the frame view wins, then the body view.
GL3dBodyDlg::ViewRegion GL3dBodyDlg::RegionAt(const QPoint &point) const
{
    if (m_FrameRect.contains(point)) return FrameView;
    if (m_BodyRect.contains(point)) return BodyView;
    if (m_3DRect.contains(point)) return View3D;
    return NoView;
}

// Undoes the translate and scale that RenderViews applies to the side view. The result's x is the
// position along the body and its y is the model's z. With offset 0.1 and scale 0.5, a view x of
// 0.35 gives (0.35 - 0.1) / 0.5 = 0.5.
Vector3d GL3dBodyDlg::BodyModel(const Vector3d &v) const
{
    return Vector3d((v.x - m_BodyScaledOffset.x) / m_BodyScale, (v.y - m_BodyScaledOffset.y) / m_BodyScale, 0.0);
}

// The counterpart for the frame view: the result's x is the model's y and its y is the model's z,
// so callers must reorder them before using them as a body point.
Vector3d GL3dBodyDlg::FrameModel(const Vector3d &v) const
{
    return Vector3d((v.x - m_FrameScaledOffset.x) / m_FrameScale, (v.y - m_FrameScaledOffset.y) / m_FrameScale,
                    0.0);
}

// Must follow every change of m_BodyScale, m_BodyOffset or m_BodyCenter, since drawing and
// BodyModel both use the result.
void GL3dBodyDlg::SetBodyScaledOffset()
{
    // Chosen so that zooming leaves the point at the view's centre in place. With centre 0.2 and
    // offset 0.1, model x 0.1 lands on 0.2 at scale 1 (0 + 0.1 + 0.1) and at scale 2 (-0.2 + 0.2 +
    // 0.2).
    m_BodyScaledOffset = m_BodyCenter * (1.0 - m_BodyScale) + m_BodyOffset * m_BodyScale;
}

void GL3dBodyDlg::SetFrameScaledOffset()
{
    // Same rule as for the body view: the model point with offset plus position equal to the
    // centre does not move when the scale changes.
    m_FrameScaledOffset = m_FrameCenter * (1.0 - m_FrameScale) + m_FrameOffset * m_FrameScale;
}

void GL3dBodyDlg::ResetView3DScale()
{
    if (!m_pBody) return;
    const ThreeDWidget::ViewRect &r = m_3dWidget.GLViewRect;
    // Cleared before UpdateRotationCenter runs below, which brings m_RotCenter back to zero with
    // it.
    m_Trans = Vector3d();
    m_3DCenter.x = float((r.left + m_VerticalSplit) / 2.0);
    m_3DCenter.y = float((r.bottom + m_HorizontalSplit) / 2.0);
    const double w = 0.75 * (1.0 + m_VerticalSplit);
    // The body's length fills three quarters of the region's width, counted from a left edge at
    // -1. With a split of 1/3, w is 1, and a body of length 2 gets the scale 0.5.
    m_3DScale = SafeScale(float(w / m_pBody->Length()), m_3DScale);
    m_ArcBall.SetSphere(0.3, Vector3d(0, 0, w), Vector3d(0, w, 0));
    UpdateRotationCenter();
}

void GL3dBodyDlg::ResetBodyScale()
{
    if (!m_pBody) return;
    const ThreeDWidget::ViewRect &r = m_3dWidget.GLViewRect;
    const double length = m_pBody->Length();
    // The length takes 70 % of the region: a width of 1.33 and a length of 2 give 0.7 * 1.33 / 2 =
    // 0.47.
    m_BodyScale = SafeScale(0.7 * (m_VerticalSplit - r.left) / length, m_BodyScale);
    const double cy = (r.top + m_HorizontalSplit) / 2.0, cx = (r.left + m_VerticalSplit) / 2.0;
    const double nose = m_pBody->FrameCount() ? m_pBody->NosePoint().x : 0.0;
    // A length that is not finite counts as zero here, otherwise the offset would be lost as well.
    const double half = std::isfinite(length) ? 0.5 * length : 0.0;
    // Puts the middle of the body, nose + half, on the region's centre. With nose 0, length 2 and
    // cx -0.33 the offset is -1.33, and model x 1 lands on -0.33.
    m_BodyOffset = Vector3d(-half + cx - nose, cy, 0.0);
    SetBodyScaledOffset();
    // The scale shown in the overlay and the zoom passed to the hit tests are ratios to this
    // value, so both are 1 after a reset.
    m_BodyRefScale = m_BodyScale;
    m_BodyCenter = Vector3d(cx, cy, 0.0);
    // The centre has just changed, so the scaled offset must be worked out again; this result is
    // the one that holds.
    SetBodyScaledOffset();
}

// One scale serves all frames, taken from the tallest, so that stepping through the frames does
// not change their relative sizes.
void GL3dBodyDlg::ResetFrameScale()
{
    const ThreeDWidget::ViewRect &r = m_3dWidget.GLViewRect;
    if (m_pBody) {
        double h = 0.0;
        for (int i = 0; i < m_pBody->FrameCount(); ++i) h = std::max(h, m_pBody->GetFrame(i)->Height());
        // The tallest frame becomes 0.5 high in GL units: a height of 0.25 gives scale 2. With no
        // frames, or only flat ones, h is 0 and the current scale is kept.
        m_FrameScale = SafeScale(0.5 / h, m_FrameScale);
    } else {
        m_FrameScale = 1.0;
    }
    m_FrameOffset = Vector3d((m_VerticalSplit + r.right) / 2.0, (r.top + r.bottom) / 2.0, 0.0);
    SetFrameScaledOffset();
    m_FrameRefScale = m_FrameScale;
    // With the centre equal to the offset, it is the model's origin that stays put during zooming.
    m_FrameCenter = m_FrameOffset;
    SetFrameScaledOffset();
}

// Only the numbers change here; marking the 2-D lists for rebuilding and redrawing are left to the
// caller.
void GL3dBodyDlg::ResetAllScales()
{
    ResetView3DScale();
    ResetFrameScale();
    ResetBodyScale();
}

// Tests in the order of RegionAt, but a point outside all three regions resets the 3-D view
// instead of nothing.
void GL3dBodyDlg::ResetUnderPoint(const QPoint &point)
{
    if (m_FrameRect.contains(point)) ResetFrameScale();
    else if (m_BodyRect.contains(point)) ResetBodyScale();
    else ResetView3DScale();
}

// Acts on the view under m_ContextPoint, which a left press also sets, not on the one now under
// the mouse.
void GL3dBodyDlg::OnResetScales()
{
    // The grid lines and the marker sizes are compiled for one scale and offset, so the lists must
    // follow.
    m_bResetglBody2D = true;
    ResetUnderPoint(m_ContextPoint);
    UpdateView();
}

// m_Trans is the pan along the screen's axes with y pointing down; m_RotCenter is the same shift
// turned into the body's axes, which RenderViews applies inside the rotation. Call it after
// changing m_Trans. Without rotation, a pan of (0.1, 0.2, 0) gives (0.1, -0.2, 0).
void GL3dBodyDlg::UpdateRotationCenter()
{
    for (int k = 0; k < 16; ++k) m_MatOut[k] = m_ArcBall.Rotation[k];
    // Column-major: element (row i, column j) at j * 4 + i.
    const double t[3] = {m_Trans.x, -m_Trans.y, m_Trans.z};
    double c[3];
    for (int i = 0; i < 3; ++i) c[i] = m_MatOut[i] * t[0] + m_MatOut[4 + i] * t[1] + m_MatOut[8 + i] * t[2];
    m_RotCenter = Vector3d(c[0], c[1], c[2]);
}

// The inverse of UpdateRotationCenter, for when m_RotCenter or the rotation has changed and the
// screen pan has to be derived from them.
void GL3dBodyDlg::UpdateScreenTranslation()
{
    for (int k = 0; k < 16; ++k) m_MatOut[k] = m_ArcBall.Rotation[k];
    // The transpose undoes the rotation.
    const double c[3] = {m_RotCenter.x, m_RotCenter.y, m_RotCenter.z};
    double t[3];
    for (int i = 0; i < 3; ++i) t[i] = m_MatOut[i * 4] * c[0] + m_MatOut[i * 4 + 1] * c[1] + m_MatOut[i * 4 + 2] * c[2];
    m_Trans = Vector3d(t[0], -t[1], t[2]);
}

// Moves the body until the surface point under the given pixel sits at the centre of rotation.
// Nothing happens without a body or when the line of sight misses it.
void GL3dBodyDlg::Set3DRotationCenter(const QPoint &point)
{
    if (!m_pBody) return;
    Vector3d v;
    m_3dWidget.ClientToGL(point, v);
    const double s = m_3DScale;
    // Takes off the view's centre, the pan and the scale, leaving model units along the screen's
    // axes. The pan's sign is reversed for y because m_Trans.y points down.
    const double x = (v.x - m_3DCenter.x - s * m_Trans.x) / s;
    const double y = (v.y - m_3DCenter.y + s * m_Trans.y) / s;
    double M[16];
    for (int k = 0; k < 16; ++k) M[k] = m_ArcBall.Rotation[k];
    auto mul = [&M](double a, double b, double c) {
        return Vector3d(M[0] * a + M[4] * b + M[8] * c, M[1] * a + M[5] * b + M[9] * c, M[2] * a + M[6] * b + M[10] * c);
    };
    // Two points on the line of sight, one unit either side of the screen plane, turned into the
    // body's axes.
    const Vector3d A = mul(x, y, 1.0), B = mul(x, y, -1.0);
    Vector3d I;
    if (!m_pBody->Intersect(A, B, I, true) && !m_pBody->Intersect(A, B, I, false)) return;
    const Vector3d step = (I * -1.0 - m_RotCenter) / 30.0;
    for (int i = 0; i < 30; ++i) {
        m_RotCenter += step;
        // m_Trans must match at each step, or the next pan would start from the old centre.
        UpdateScreenTranslation();
        UpdateView();
    }
}

void GL3dBodyDlg::UncheckViewButtons()
{
    for (QAction *a : {m_pXViewAct, m_pYViewAct, m_pZViewAct, m_pIsoViewAct}) a->setChecked(false);
}

void GL3dBodyDlg::On3DFront()
{
    UncheckViewButtons();
    m_pXViewAct->setChecked(true);
    // The sine and cosine of 45 degrees, the half angle a quaternion needs for a quarter turn; the
    // view is two such turns combined.
    const double h = 0.7071067811865476;
    m_ArcBall.SetQuaternion(Quaternion(h, 0, -h, 0) * Quaternion(h, -h, 0, 0));
    // m_Trans is kept and m_RotCenter derived from it under the new rotation, so the pan on the
    // screen survives the change of view.
    UpdateRotationCenter();
    UpdateView();
}

void GL3dBodyDlg::On3DLeft()
{
    UncheckViewButtons();
    m_pYViewAct->setChecked(true);
    m_ArcBall.SetQuat(0.7071067811865476, -0.7071067811865476, 0, 0);
    UpdateRotationCenter();
    UpdateView();
}

void GL3dBodyDlg::On3DTop()
{
    UncheckViewButtons();
    m_pZViewAct->setChecked(true);
    m_ArcBall.SetQuat(0.7071067811865476, 0, 0, -0.7071067811865476);
    UpdateRotationCenter();
    UpdateView();
}

void GL3dBodyDlg::On3DIso()
{
    UncheckViewButtons();
    m_pIsoViewAct->setChecked(true);
    // Works on the ball's matrix directly, so UpdateRotationCenter must come after it to pick up
    // the new values.
    ArcBall::SetDefaultOrientation(m_ArcBall.Rotation);
    UpdateRotationCenter();
    UpdateView();
}

// Also drops a pending pick of the rotation centre, so that the next click is an ordinary one.
void GL3dBodyDlg::On3DReset()
{
    m_Trans = Vector3d();
    m_bPickCenter = false;
    m_pPickCenter->setChecked(false);
    m_bResetglBody2D = true;
    ResetView3DScale();
    UpdateView();
}

// Arms a single pick: the next press or double click in the GL view disarms it again.
void GL3dBodyDlg::On3DPickCenter()
{
    m_bPickCenter = true;
    m_pPickCenter->setChecked(true);
}

void GL3dBodyDlg::OnClipPlane()
{
    // The hyperbolic sine makes the slider fine near the middle and coarse towards its ends: 100
    // gives 0.59 and 300 gives 5.01, which is past the limit where RenderViews turns the clipping
    // off.
    m_ClipPosition = 0.5 * std::sinh(m_pClipPlane->value() / 100.0);
    UpdateView();
}

void GL3dBodyDlg::OnAxes()
{
    s_bAxes = m_pAxes->isChecked();
    UpdateView();
}

void GL3dBodyDlg::OnSurfaces()
{
    // Read by RenderViews at draw time, so a redraw is enough and no list has to be rebuilt.
    s_bSurfaces = m_pSurfaces->isChecked();
    UpdateView();
}

void GL3dBodyDlg::OnOutline()
{
    s_bOutline = m_pOutline->isChecked();
    UpdateView();
}

void GL3dBodyDlg::OnPanels()
{
    s_bPanels = m_pPanels->isChecked();
    UpdateView();
}

void GL3dBodyDlg::OnLight()
{
    m_bLight = m_pLight->isChecked();
    UpdateView();
}

void GL3dBodyDlg::OnShowMasses()
{
    m_bShowMasses = m_pMasses->isChecked();
    UpdateView();
}

void GL3dBodyDlg::OnShowCurFrameOnly()
{
    m_bCurFrameOnly = !m_bCurFrameOnly;
    // The other frames' sections are compiled into FrameList, so hiding them takes a rebuild.
    m_bResetglBody2D = true;
    m_pShowCurFrameOnlyAct->setChecked(m_bCurFrameOnly);
    UpdateView();
}

// ---------------------------------------------------------------------------------------------
// Mouse and wheel, as forwarded by the view (client pixels of the view)

void GL3dBodyDlg::GLInput(ThreeDWidget *, QEvent *event)
{
    // The handlers below are also the dialog's own Qt events. The flag tells them that the
    // positions are pixels of the GL view; without it they hand the event to QDialog.
    m_bFromView = true;
    switch (event->type()) {
    case QEvent::MouseButtonPress: mousePressEvent(static_cast<QMouseEvent *>(event)); break;
    case QEvent::MouseButtonRelease: mouseReleaseEvent(static_cast<QMouseEvent *>(event)); break;
    case QEvent::MouseButtonDblClick: mouseDoubleClickEvent(static_cast<QMouseEvent *>(event)); break;
    case QEvent::MouseMove: mouseMoveEvent(static_cast<QMouseEvent *>(event)); break;
    case QEvent::Wheel: wheelEvent(static_cast<QWheelEvent *>(event)); break;
    case QEvent::KeyPress: keyPressEvent(static_cast<QKeyEvent *>(event)); break;
    case QEvent::KeyRelease: keyReleaseEvent(static_cast<QKeyEvent *>(event)); break;
    default: event->ignore(); break;
    }
    // Must be cleared again, or the dialog's next own event would be read as one from the view.
    m_bFromView = false;
}

// Decides what the following moves will do. A left press starts as a pan and becomes a point or
// frame drag when it hits one; in the 3-D view Ctrl makes it a rotation. In the 2-D views Shift
// inserts and Ctrl removes.
void GL3dBodyDlg::mousePressEvent(QMouseEvent *event)
{
    if (!m_bFromView) return QDialog::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    Vector3d v;
    m_3dWidget.ClientToGL(p, v);
    m_3dWidget.setFocus();
    // The press uses up the pick and then still goes on as a normal press.
    if (m_bPickCenter) {
        Set3DRotationCenter(p);
        m_bPickCenter = false;
        m_pPickCenter->setChecked(false);
    }
    const ViewRegion region = RegionAt(p);
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (event->button() == Qt::MiddleButton && region == View3D) {
        m_bArcball = true;
        // The ball counts y from the bottom: in a view 400 pixels high, y = 100 becomes 300.
        m_ArcBall.Click(p.x(), m_3dWidget.height() - p.y());
        // RenderViews draws the arc only when this and m_bArcball are both set.
        m_bCrossPoint = true;
        UpdateRotationCenter();
        UpdateView();
    } else if (event->button() == Qt::LeftButton) {
        m_ContextPoint = p;
        m_bTrans = true;
        if (m_pBody && region == View3D) {
            m_ArcBall.Click(p.x(), m_3dWidget.height() - p.y());
            m_bCrossPoint = true;
            UpdateRotationCenter();
            if (ctrl) m_bArcball = true;
            else m_3dWidget.setCursor(Qt::ClosedHandCursor);
            UpdateView();
        } else if (shift) {
            InsertAtPoint(v);
        } else if (ctrl) {
            RemoveAtPoint(v);
        } else if (m_pBody && region == BodyView) {
            const Vector3d m = BodyModel(v);
            // The last argument is the zoom since the last reset, 1 right after it.
            const int n = m_pBody->FrameAtPosition(Vector3d(m.x, m.y, 0.0), m_BodyScale / m_BodyRefScale);
            if (n >= 0) {
                SetBodyChanged();
                // Taken at the press, before anything moves. The moves take no picture of their
                // own, so a whole drag is one undo step.
                TakePicture();
                m_pBody->activeFrame = n;
                // m_pFrame has to follow activeFrame, because the frame view, the point table and
                // the drag all work through it.
                m_pFrame = m_pBody->ActiveFrame();
                SetFrame(n);
                {
                    // Selecting the row from here must not send the selection model's signals, as
                    // a choice made in the table would.
                    const QSignalBlocker b(m_pFrameTable->selectionModel());
                    m_pFrameTable->selectRow(n);
                }
                if (m_pFrame && m_pFrame->selectedPoint >= 0) {
                    const QSignalBlocker b(m_pPointTable->selectionModel());
                    m_pPointTable->selectRow(m_pFrame->selectedPoint);
                }
                // Turns the press from a pan into a drag; mouseMoveEvent tests m_bTrans first.
                m_bTrans = false;
                m_bDragPoint = true;
                UpdateView();
            }
        } else if (m_pFrame && region == FrameView) {
            const Vector3d m = FrameModel(v);
            // The hit test takes a body point, so the frame's own x is filled in and the view's x
            // and y become y and z.
            const int k = m_pFrame->PointHitTest(Vector3d(m_pFrame->position.x, m.x, m.y),
                                                 m_FrameScale / m_FrameRefScale);
            // A miss is stored too and so clears the selection.
            m_pFrame->selectedPoint = k;
            if (k >= 0) {
                SetBodyChanged();
                TakePicture();
                m_bTrans = false;
                m_bDragPoint = true;
                const QSignalBlocker b(m_pPointTable->selectionModel());
                m_pPointTable->selectRow(k);
            }
            // Hit or miss, the selected marker's colour may change; the outlines do not, so the
            // markers alone are rebuilt.
            m_bResetglMarkers = true;
        }
        if (m_bTrans && !ctrl) m_3dWidget.setCursor(Qt::ClosedHandCursor);
    }
    m_bPickCenter = false;
    m_pPickCenter->setChecked(false);
    // mouseReleaseEvent compares with this to tell a click from a drag.
    m_PressPoint = p;
    m_LastPoint = p;
}

// With the left button down it rotates, pans or drags according to the flags set at the press;
// with no button down it only updates the highlights.
void GL3dBodyDlg::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_bFromView) return QDialog::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    m_LastMovePoint = p;
    Vector3d v;
    m_3dWidget.ClientToGL(p, v);
    const QPoint d = p - m_LastPoint;
    // At least 1, as the pan divides by it.
    const double width = std::max(1, m_3dWidget.width());
    // The region is the one under the mouse now, not where the press was, so a pan that crosses a
    // separator goes on in the other view.
    const ViewRegion region = RegionAt(p);
    if (event->buttons() & Qt::LeftButton) {
        if ((event->modifiers() & Qt::ControlModifier) && region == View3D) {
            m_ArcBall.Drag(p.x(), m_3dWidget.height() - p.y());
        } else if (m_bTrans) {
            if (region == View3D) {
                // The view is 2 GL units wide, so d pixels are 2d / width units, and dividing by
                // the scale gives model units. y is added, not subtracted, since m_Trans.y points
                // down.
                m_Trans.x += float(2.0 * d.x() / m_3DScale / width);
                m_Trans.y += float(2.0 * d.y() / m_3DScale / width);
                UpdateRotationCenter();
            } else if (region == BodyView && m_pBody) {
                // 40 pixels in a width of 800 are 0.1 GL units, or 0.2 in the offset at scale 0.5.
                // SetBodyScaledOffset multiplies by the scale again, so the picture moves exactly
                // with the mouse.
                m_BodyOffset.x += 2.0 * d.x() / width / m_BodyScale;
                m_BodyOffset.y -= 2.0 * d.y() / width / m_BodyScale;
                SetBodyScaledOffset();
                // The grids are compiled only for the visible range, so a pan needs new ones.
                m_bResetglBody2D = true;
            } else if (region == FrameView && m_pFrame) {
                m_FrameOffset.x += 2.0 * d.x() / width / m_FrameScale;
                m_FrameOffset.y -= 2.0 * d.y() / width / m_FrameScale;
                SetFrameScaledOffset();
                m_bResetglBody2D = true;
            }
        } else if (m_bDragPoint && m_pBody) {
            if (region == BodyView && m_pBody->activeFrame >= 0 && m_pBody->activeFrame < m_pBody->FrameCount()) {
                m_pFrame = m_pBody->ActiveFrame();
                const Vector3d m = BodyModel(v);
                // Halfway between the first and last points, where the frame's marker is drawn.
                const double mid = m_pFrame->points.isEmpty()
                                       ? 0.0
                                       : (m_pFrame->points.first().z + m_pFrame->points.last().z) / 2.0;
                // The frame and its points each hold the x position, so both are set and stay
                // equal.
                m_pFrame->SetXPosition(m.x);
                for (Vector3d &q : m_pFrame->points) {
                    q.x = m.x;
                    // Shifts the whole frame so that its middle follows the mouse. With the ends
                    // at 0.2 and -0.1 the middle is 0.05, and a mouse at 0.15 raises every point
                    // by 0.1.
                    q.z += m.y - mid;
                }
                // Only the 2-D lists follow the drag; the 3-D body is rebuilt once, at the
                // release.
                m_bResetglBody2D = true;
            } else if (region == FrameView && m_pFrame && m_pFrame->selectedPoint >= 0 &&
                       m_pFrame->selectedPoint < m_pFrame->points.size()) {
                const Vector3d m = FrameModel(v);
                Vector3d &q = m_pFrame->points[m_pFrame->selectedPoint];
                // Points describe one half of the body and the other is its mirror image, so y may
                // not go below zero.
                q.y = std::max(m.x, 0.0);
                q.z = m.y;
                m_bResetglBody2D = true;
            }
        }
        UpdateView();
    } else if ((event->buttons() & Qt::MiddleButton) && region == View3D) {
        m_ArcBall.Drag(p.x(), m_3dWidget.height() - p.y());
        UpdateView();
    } else if (event->buttons() == Qt::NoButton) {
        if (region == BodyView && m_pBody) {
            const Vector3d m = BodyModel(v);
            m_pBody->highlightedFrame = m_pBody->FrameAtPosition(Vector3d(m.x, m.y, 0.0), m_BodyScale / m_BodyRefScale);
        } else if (region == FrameView && m_pFrame) {
            const Vector3d m = FrameModel(v);
            m_pFrame->highlightedPoint = m_pFrame->PointHitTest(Vector3d(m_pFrame->position.x, m.x, m.y),
                                                                m_FrameScale / m_FrameRefScale);
        }
        // The highlight is compiled into the marker lists as a colour, so they are rebuilt on
        // hovering.
        m_bResetglMarkers = true;
        UpdateView();
    }
    // Set last, because the step d above is measured from the previous position.
    m_LastPoint = p;
}

// Ends whatever the press began. A pan only refreshes the 2-D lists, a click without movement only
// the markers, and a drag updates the tables, the spline and the project.
void GL3dBodyDlg::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_bFromView) return QDialog::mouseReleaseEvent(event);
    const QPoint p = event->position().toPoint();
    m_3dWidget.setCursor(Qt::CrossCursor);
    if (m_bTrans) {
        m_bResetglBody2D = true;
    } else if (p == m_PressPoint) {
        m_bResetglMarkers = true;
    } else if (m_pBody && m_bDragPoint) {
        const int a = m_pBody->activeFrame;
        const int n = m_pFrame ? m_pFrame->selectedPoint : Frame::NoPoint;
        const ViewRegion region = RegionAt(p);
        if (region == BodyView && a >= 0 && a < m_pBody->FrameCount()) {
            FillFrameCell(a, 0);
            FillFrameCell(a, 1);
            SetFrame(a);
            // The knots depend on the frames' positions, so they are renewed before the flags let
            // the next draw rebuild the surface.
            m_pBody->SetKnots();
            m_bResetglBody = m_bResetglBody2D = true;
        } else if (region == FrameView && m_pFrame && n >= 0 && n < m_pFrame->points.size()) {
            // Moving a point can change its frame's row as well, so both tables are refreshed.
            FillFrameCell(a, 0);
            FillFrameCell(a, 1);
            FillPointCell(n, 0);
            FillPointCell(n, 1);
            m_pBody->SetKnots();
            m_bResetglBody = m_bResetglBody2D = true;
        }
        // Reported once for a finished drag, not for each move.
        ReportEdit();
    }
    m_bTrans = m_bDragPoint = m_bArcball = m_bCrossPoint = false;
    UpdateView();
    // Rotating leaves m_RotCenter alone, so the matching screen pan is now different. Without this
    // the next pan would jump back to the old one.
    UpdateScreenTranslation();
}

// A shortcut for the pick button: the double click sets the centre of rotation without arming the
// pick.
void GL3dBodyDlg::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_bFromView) return QDialog::mouseDoubleClickEvent(event);
    m_3dWidget.setFocus();
    Set3DRotationCenter(event->position().toPoint());
    m_bPickCenter = false;
    m_pPickCenter->setChecked(false);
}

void GL3dBodyDlg::wheelEvent(QWheelEvent *event)
{
    if (!m_bFromView) return QDialog::wheelEvent(event);
    const QPoint p = event->position().toPoint();
    const int delta = event->angleDelta().y();
    switch (RegionAt(p)) {
    case View3D:
        // Only the sign of the turn counts, and each event is a step of 6 %: ten of them enlarge
        // 1.06^10 = 1.79 times. The scale enters through the matrix, so no 3-D list is rebuilt.
        if (delta < 0) m_3DScale *= 1.06f;
        else m_3DScale /= 1.06f;
        break;
    case BodyView:
        if (delta < 0) m_BodyScale *= 1.06;
        else m_BodyScale /= 1.06;
        SetBodyScaledOffset();
        // Marker squares and grid ranges are divided by the scale when compiled, so zooming makes
        // them out of date.
        m_bResetglBody2D = true;
        break;
    case FrameView:
        if (delta < 0) m_FrameScale *= 1.06;
        else m_FrameScale /= 1.06;
        SetFrameScaledOffset();
        m_bResetglBody2D = true;
        break;
    default: break;
    }
    UpdateView();
}

// ---------------------------------------------------------------------------------------------
// Display lists and painting

void GL3dBodyDlg::GLDraw(ThreeDWidget *view)
{
    // Without GL functions there is nothing to draw with, and the two calls below use them
    // unchecked.
    if (!view->gl()) return;
    BuildViewLists();
    RenderViews();
}

namespace {

// Opens a list for recording only; nothing is drawn until glCallList. The caller must close it
// with glEndList before opening another, since lists cannot be nested while being compiled.
void BeginList(QOpenGLFunctions_1_1 *gl, GLuint id)
{
    if (gl->glIsList(id)) gl->glDeleteLists(id, 1);
    gl->glNewList(id, GL_COMPILE);
}

void Color(QOpenGLFunctions_1_1 *gl, const QColor &c) { gl->glColor3d(c.redF(), c.greenF(), c.blueF()); }

// h is half the side, so the square is 2h wide around (x, y).
void Square(QOpenGLFunctions_1_1 *gl, double x, double y, double h)
{
    gl->glBegin(GL_LINE_LOOP);
    gl->glVertex2d(x - h, y - h);
    gl->glVertex2d(x + h, y - h);
    gl->glVertex2d(x + h, y + h);
    gl->glVertex2d(x - h, y + h);
    gl->glEnd();
}

// Uses the two end points only, not the average of all: z values of 0.3, 0.0 and -0.1 give 0.1. A
// frame without points counts as 0.
double MidHeight(const Frame *f)
{
    return f->points.isEmpty() ? 0.0 : (f->points.first().z + f->points.last().z) / 2.0;
}

} // namespace

// Clears the picture and recompiles just the lists whose flags are set, then lowers the flags.
// Code that changes what a list shows must therefore raise the matching flag before UpdateView.
void GL3dBodyDlg::BuildViewLists()
{
    QOpenGLFunctions_1_1 *gl = m_3dWidget.gl();
    // Black when there is no host or it has no valid colour.
    const QColor bg = host && host->backgroundColor.isValid() ? host->backgroundColor : QColor(0, 0, 0);
    gl->glClearColor(bg.redF(), bg.greenF(), bg.blueF(), 0.0);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Markers also go with the 2-D lists, as their size depends on the scale.
    if (m_pBody && (m_bResetglBody2D || m_bResetglMarkers)) {
        BuildMarkerLists();
        m_bResetglMarkers = false;
    }
    if (m_pBody && m_bResetglBody2D) {
        BuildBodySideList();
        BuildFrameLists();
        BuildGridLists();
        m_bResetglBody2D = false;
    }
    if (m_bResetglBody) {
        m_ArcBall.SetSphere(0.3, Vector3d(0, 0, 1), Vector3d(0, 1, 0));
        // Deletes two names in a row, starting with the sphere's, before they are created anew.
        if (gl->glIsList(GLList::ArcballSphere)) gl->glDeleteLists(GLList::ArcballSphere, 2);
        m_3dWidget.GLCreateArcballList(m_ArcBall, 1.0);
    }
    // Without a body the flag stays up, so the surface is built on the first draw after one is
    // set.
    if (m_bResetglBody && m_pBody) {
        const BodyDrawStyle style = BodyStyleFromPrefs(host ? host->Transparency() : true, bg);
        // Both kinds of surface go under the same name, so RenderViews need not know which one it
        // is drawing.
        if (m_pBody->bodyType == Body::FlatPanels) BuildFlatBodyList(gl, style, BodySurfaceList, m_pBody);
        else BuildNurbsBodyList(gl, style, BodySurfaceList, m_pBody, s_NXPoints, s_NHoopPoints);
        BuildBodyMeshList(gl, style, BodyMeshList, m_pBody);
        m_bResetglBody = false;
        m_bListsExist = true;
    }
}

void GL3dBodyDlg::BuildMarkerLists()
{
    QOpenGLFunctions_1_1 *gl = m_3dWidget.gl();
    BeginList(gl, BodyMarkerList);
    if (m_pBody) {
        // The list is drawn under glScaled, so dividing here keeps the squares the same size at
        // every zoom: at scale 0.5, h is 0.012 and appears as 0.006.
        const double h = 0.006 / m_BodyScale;
        for (int i = 0; i < m_pBody->FrameCount(); ++i) {
            const Frame *f = m_pBody->GetFrame(i);
            // The active frame is tested first and stays blue even when the mouse is over it.
            if (i == m_pBody->activeFrame) {
                gl->glColor3d(0, 0, 1);
                gl->glLineWidth(2);
            } else if (i == m_pBody->highlightedFrame) {
                gl->glColor3d(1, 0, 0);
                gl->glLineWidth(2);
            } else {
                Color(gl, m_pBody->color);
                gl->glLineWidth(1);
            }
            Square(gl, f->position.x, MidHeight(f), h);
        }
    }
    gl->glEndList();
    BeginList(gl, FrameMarkerList);
    if (m_pBody && m_pFrame) {
        const double h = 0.006 / m_FrameScale;
        for (int j = 0; j < m_pFrame->points.size(); ++j) {
            // As for the frames, selected wins over highlighted.
            if (j == m_pFrame->selectedPoint) {
                gl->glColor3d(0, 0, 1);
                gl->glLineWidth(2);
            } else if (j == m_pFrame->highlightedPoint) {
                gl->glColor3d(1, 0, 0);
                gl->glLineWidth(2);
            } else {
                Color(gl, m_pBody->color);
                gl->glLineWidth(1);
            }
            Square(gl, m_pFrame->points[j].y, m_pFrame->points[j].z, h);
        }
    }
    gl->glEndList();
}

void GL3dBodyDlg::BuildBodySideList()
{
    QOpenGLFunctions_1_1 *gl = m_3dWidget.gl();
    BeginList(gl, BodySideList);
    if (m_pBody && m_pBody->FrameCount()) {
        Color(gl, m_pBody->color);
        gl->glLineWidth(1);
        gl->glEnable(GL_LINE_STIPPLE);
        // The dashed line joins the middles of the frames, passing through their markers.
        gl->glLineStipple(1, 0xCFCF);
        gl->glBegin(GL_LINE_STRIP);
        for (int i = 0; i < m_pBody->FrameCount(); ++i)
            gl->glVertex2d(m_pBody->GetFrame(i)->position.x, MidHeight(m_pBody->GetFrame(i)));
        gl->glEnd();
        gl->glDisable(GL_LINE_STIPPLE);
        // Side 0 runs along the first point of each frame and side 1 along the last, giving the
        // two edges of the silhouette.
        for (int side = 0; side < 2; ++side) {
            gl->glBegin(GL_LINE_STRIP);
            if (m_pBody->bodyType == Body::FlatPanels) {
                for (int i = 0; i < m_pBody->FrameCount(); ++i) {
                    const Frame *f = m_pBody->GetFrame(i);
                    // first() and last() need at least one point.
                    if (f->points.isEmpty()) continue;
                    gl->glVertex2d(f->position.x, side ? f->points.last().z : f->points.first().z);
                }
            } else if (m_pBody->SideLineCount() > 0) {
                Vector3d q;
                // 50 samples with both ends included: k / 49.0 runs from 0 to 1.
                for (int k = 0; k <= 49; ++k) {
                    m_pBody->GetPoint(k / 49.0, side, true, q);
                    gl->glVertex2d(q.x, q.z);
                }
            }
            gl->glEnd();
        }
    }
    gl->glEndList();
}

void GL3dBodyDlg::BuildFrameLists()
{
    QOpenGLFunctions_1_1 *gl = m_3dWidget.gl();
    // Draws one frame as two halves, flat for the frame view or in place for the 3-D view. Flat
    // panels mirror y through sy; splines ask GetPoint for each side. A list must be open when it
    // is called.
    auto section = [&](const Frame *f, bool in3D) {
        for (int side = 0; side < 2; ++side) {
            const double sy = side ? -1.0 : 1.0;
            gl->glBegin(GL_LINE_STRIP);
            if (m_pBody->bodyType == Body::FlatPanels) {
                for (const Vector3d &p : f->points) {
                    if (in3D) gl->glVertex3d(f->position.x, sy * p.y, p.z);
                    else gl->glVertex2d(sy * p.y, p.z);
                }
            } else if (m_pBody->SideLineCount() > 0) {
                // The spline is sampled at the parameter that belongs to the frame's x, so the
                // curve shown is the surface's section there, which need not pass through the
                // frame's points.
                const double u = m_pBody->GetU(f->position.x);
                Vector3d q;
                for (int k = 0; k <= 22; ++k) {
                    m_pBody->GetPoint(u, k / 22.0, side == 0, q);
                    if (in3D) gl->glVertex3d(q.x, q.y, q.z);
                    else gl->glVertex2d(q.y, q.z);
                }
            }
            gl->glEnd();
        }
    };
    const bool valid = m_pBody && m_pFrame && m_pBody->activeFrame >= 0;
    // Opened even when there is no valid frame, which leaves an empty list in place of the old
    // section.
    BeginList(gl, FrameList);
    if (valid) {
        Color(gl, m_pBody->color);
        gl->glLineWidth(1);
        section(m_pFrame, false);
        if (!m_bCurFrameOnly) {
            gl->glEnable(GL_LINE_STIPPLE);
            gl->glLineStipple(1, 0x0F0F);
            // The current frame is left out, being already drawn with a solid line.
            for (const Frame *f : m_pBody->splineSurface.frames)
                if (f != m_pFrame) section(f, false);
            gl->glDisable(GL_LINE_STIPPLE);
        }
    }
    gl->glEndList();
    BeginList(gl, Frame3DList);
    if (valid) {
        // Blue and thick, so the current frame stands out on the 3-D body.
        gl->glColor3d(0, 0, 1);
        gl->glLineWidth(3);
        section(m_pFrame, true);
    }
    gl->glEndList();
}

void GL3dBodyDlg::BuildGridLists()
{
    QOpenGLFunctions_1_1 *gl = m_3dWidget.gl();
    // The axes take the 3-D views' axis style.
    const LineStyle3D &axis = W3dPrefsDlg::Axis3D;
    // One view's axes and grids over [x0, x1] x [y0, y1] (model units); first is the view's
    // main grid in the grid dialog's order.
    auto grids = [&](GLuint id, int first, double x0, double x1, double y0, double y1, double s) {
        BeginList(gl, id);
        if (s_bAxes) {
            Color(gl, axis.color);
            // Keeps widths from the settings between 1 and 10, as glLineWidth rejects zero and
            // negative values.
            gl->glLineWidth(std::clamp(axis.width, 1, 10));
            gl->glEnable(GL_LINE_STIPPLE);
            gl->glLineStipple(1, Stipple(axis.style));
            gl->glBegin(GL_LINES);
            gl->glVertex2d(x0, 0.0);
            gl->glVertex2d(x1, 0.0);
            gl->glVertex2d(0.0, y0);
            gl->glVertex2d(0.0, y1);
            gl->glEnd();
        }
        // With the axes shown the grid starts at the first line beside them, so it does not paint
        // over the axes.
        const int k0 = s_bAxes ? 1 : 0;
        // Each view has two grids in a row: 0 and 1 for the body, 2 and 3 for the frame.
        for (int g = first; g < first + 2; ++g) {
            const BodyGridDlg::Grid &grid = m_pGridDlg->grids[g];
            if (!grid.shown) continue;
            // In model units. A range of 3 with a spacing of 0.05 makes 60 lines and is drawn; at
            // 0.01 it would be 300 and is left out. A spacing of zero gives infinity and is left
            // out too.
            const double unit = m_pGridDlg->Spacing(g);
            Color(gl, grid.color);
            gl->glLineWidth(std::clamp(grid.width, 1, 10));
            gl->glEnable(GL_LINE_STIPPLE);
            gl->glLineStipple(1, Stipple(grid.style));
            gl->glBegin(GL_LINES);
            // Beyond 150 lines a grid is a grey wash: leave it out.
            if ((x1 - x0) / unit < 150.0)
                for (int k = k0; k * unit < std::max(std::abs(x0), std::abs(x1)); ++k)
                    for (double x : {k * unit, -k * unit})
                        if (x >= x0 && x <= x1) {
                            gl->glVertex2d(x, y0);
                            gl->glVertex2d(x, y1);
                        }
            if ((y1 - y0) / unit < 150.0)
                for (int k = k0; k * unit < std::max(std::abs(y0), std::abs(y1)); ++k)
                    for (double y : {k * unit, -k * unit})
                        if (y >= y0 && y <= y1) {
                            gl->glVertex2d(x0, y);
                            gl->glVertex2d(x1, y);
                        }
            gl->glEnd();
        }
        gl->glDisable(GL_LINE_STIPPLE);
        gl->glEndList();
    };
    const ThreeDWidget::ViewRect &r = m_3dWidget.GLViewRect;
    const Vector3d &fo = m_FrameScaledOffset;
    // The region's edges turned into model units, by the same formula as FrameModel, so the lines
    // fill the visible part exactly.
    grids(FrameGridList, 2, (m_VerticalSplit - fo.x) / m_FrameScale, (r.right - fo.x) / m_FrameScale,
          (r.bottom - fo.y) / m_FrameScale, (r.top - fo.y) / m_FrameScale, m_FrameScale);
    const Vector3d &bo = m_BodyScaledOffset;
    grids(BodyGridList, 0, (r.left - bo.x) / m_BodyScale, (m_VerticalSplit - bo.x) / m_BodyScale,
          (m_HorizontalSplit - bo.y) / m_BodyScale, (r.top - bo.y) / m_BodyScale, m_BodyScale);
}

// Draws the three views into one GL window, using clip planes to keep each within its region, then
// the separators and texts on top. The lists must have been brought up to date by BuildViewLists.
void GL3dBodyDlg::RenderViews()
{
    QOpenGLFunctions_1_1 *gl = m_3dWidget.gl();
    const double vs = m_VerticalSplit, hs = m_HorizontalSplit;
    // A plane keeps the points where a*x + b*y + c*z + d is not negative. With a split of 0.33,
    // keepRight gives 0.5 - 0.33 = 0.17 for x = 0.5, which stays.
    const GLdouble keepRight[4] = {1, 0, 0, -vs}, keepAbove[4] = {0, 1, 0, -hs};
    const GLdouble keepLeft[4] = {-1, 0, 0, vs}, keepBelow[4] = {0, -1, 0, hs};
    const GLdouble keepNear[4] = {0, 0, -1, m_ClipPosition};
    // GL fixes a plane with the matrix in force at this call, so the planes are set before any
    // view's translate and scale; later they would move with the model.
    gl->glClipPlane(GL_CLIP_PLANE1, keepRight);
    gl->glClipPlane(GL_CLIP_PLANE2, keepAbove);
    gl->glClipPlane(GL_CLIP_PLANE3, keepLeft);
    gl->glClipPlane(GL_CLIP_PLANE4, keepBelow);
    gl->glClipPlane(GL_CLIP_PLANE5, keepNear);
    gl->glPushMatrix();
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDisable(GL_LIGHTING);
    for (GLenum c : {GL_CLIP_PLANE1, GL_CLIP_PLANE2, GL_CLIP_PLANE3, GL_CLIP_PLANE4, GL_CLIP_PLANE5})
        gl->glDisable(c);

    if (m_pBody) {
        // Drawn before the clip planes are switched on and in view units, so without the body's
        // matrix.
        if (m_pGridDlg->showScales) RenderBodyScales();
        gl->glEnable(GL_CLIP_PLANE3);
        gl->glEnable(GL_CLIP_PLANE2);
        gl->glPushMatrix();
        // Translate before scale gives offset + scale * model, which is what BodyModel inverts.
        // Changing the order here would put the mouse and the picture out of step.
        gl->glTranslated(m_BodyScaledOffset.x, m_BodyScaledOffset.y, 0.0);
        gl->glScaled(m_BodyScale, m_BodyScale, 1.0);
        gl->glCallList(BodyGridList);
        gl->glCallList(BodyMarkerList);
        gl->glCallList(BodySideList);
        gl->glPopMatrix();
        gl->glDisable(GL_CLIP_PLANE3);
        gl->glDisable(GL_CLIP_PLANE2);
    }
    if (m_pBody && m_pFrame) {
        if (m_pGridDlg->showScales) RenderFrameScales();
        // The frame view has the full height, so the vertical split is its only border.
        gl->glEnable(GL_CLIP_PLANE1);
        gl->glPushMatrix();
        gl->glTranslated(m_FrameScaledOffset.x, m_FrameScaledOffset.y, 0.0);
        gl->glScaled(m_FrameScale, m_FrameScale, 1.0);
        gl->glCallList(FrameMarkerList);
        gl->glCallList(FrameList);
        gl->glCallList(FrameGridList);
        gl->glPopMatrix();
        gl->glDisable(GL_CLIP_PLANE1);
    }

    gl->glEnable(GL_CLIP_PLANE3);
    gl->glEnable(GL_CLIP_PLANE4);
    // At 5 and beyond, the starting value included, the plane is off and the body is shown whole.
    if (m_ClipPosition <= 4.9999) gl->glEnable(GL_CLIP_PLANE5);
    else gl->glDisable(GL_CLIP_PLANE5);
    if (m_bCrossPoint && m_bArcball) {
        gl->glPushMatrix();
        gl->glTranslated(m_3DCenter.x, m_3DCenter.y, 0.0);
        m_ArcBall.XAxisToSphereRotation();
        gl->glRotated(m_ArcBall.Angle, m_ArcBall.Axis.x, m_ArcBall.Axis.y, m_ArcBall.Axis.z);
        gl->glCallList(GLList::ArcballArc);
        gl->glPopMatrix();
    }
    if (m_bArcball) {
        gl->glPushMatrix();
        // No scale is applied, so the ball keeps its size while the body is zoomed.
        gl->glTranslated(m_3DCenter.x, m_3DCenter.y, 0.0);
        m_ArcBall.ApplyRotation();
        gl->glCallList(GLList::ArcballSphere);
        gl->glPopMatrix();
    }
    gl->glPushMatrix();
    gl->glTranslated(m_3DCenter.x, m_3DCenter.y, 0.0);
    m_ArcBall.ApplyRotation();
    gl->glScaled(m_3DScale, m_3DScale, m_3DScale);
    // GL applies these in reverse: the model is shifted by m_RotCenter, scaled, rotated and moved
    // to the view's centre. The rotation thus turns about the model point at -m_RotCenter.
    gl->glTranslated(m_RotCenter.x, m_RotCenter.y, m_RotCenter.z);
    if (s_bAxes) m_3dWidget.GLDrawAxes(1.0, W3dPrefsDlg::Axis3D.color, W3dPrefsDlg::Axis3D.style, W3dPrefsDlg::Axis3D.width);
    if (m_pBody && m_bListsExist) {
        if (m_bLight) {
            m_3dWidget.GLSetupLight(m_BodyOffset.y, 1.0);
            gl->glEnable(GL_LIGHTING);
            gl->glEnable(GL_LIGHT0);
        }
        if (s_bSurfaces) gl->glCallList(BodySurfaceList);
        // Only the surface is lit; the lines after it keep their plain colours.
        gl->glDisable(GL_LIGHTING);
        gl->glDisable(GL_LIGHT0);
        if (m_pFrame && (s_bOutline || s_bSurfaces)) gl->glCallList(Frame3DList);
        if (s_bOutline) gl->glCallList(BodyOutlineList);
        if (s_bPanels) gl->glCallList(BodyMeshList);
    }
    for (GLenum c : {GL_CLIP_PLANE1, GL_CLIP_PLANE2, GL_CLIP_PLANE3, GL_CLIP_PLANE4, GL_CLIP_PLANE5})
        gl->glDisable(c);
    // Still inside the body's matrix, so masses are placed in model coordinates, but after the
    // planes are off, so they are not cut.
    if (m_bShowMasses) RenderMasses();
    gl->glPopMatrix();
    gl->glPopMatrix();
    // Last, over everything, so that no view hides the separators.
    gl->glDisable(GL_DEPTH_TEST);
    gl->glDisable(GL_LIGHTING);
    RenderOverlay();
    gl->glEnable(GL_DEPTH_TEST);
    gl->glFinish();
}

void GL3dBodyDlg::RenderOverlay()
{
    QOpenGLFunctions_1_1 *gl = m_3dWidget.gl();
    const ThreeDWidget::ViewRect &r = m_3dWidget.GLViewRect;
    const QColor text = host && host->textColor.isValid() ? host->textColor : QColor(Qt::white);
    gl->glDisable(GL_LINE_STIPPLE);
    Color(gl, text);
    gl->glLineWidth(3);
    gl->glBegin(GL_LINES);
    gl->glVertex2d(-1.0, m_HorizontalSplit);
    gl->glVertex2d(m_VerticalSplit, m_HorizontalSplit);
    gl->glVertex2d(m_VerticalSplit, r.bottom);
    gl->glVertex2d(m_VerticalSplit, r.top);
    gl->glEnd();
    gl->glLineWidth(1);
    // The separators appear even without a body; the texts need one.
    if (!m_pBody) return;
    const QFont font = host ? host->textFont : QFont();
    const int h = QFontMetrics(font).height();
    m_3dWidget.textColor = text;
    // Lines are counted from 1 in steps of the font's height, which also serves as the left
    // margin.
    auto at = [&](const QRect &rect, int line, const QString &s) {
        m_3dWidget.renderText(rect.left() + h, rect.top() + line * h, s, font);
    };
    // Frames count from 0 in the body and from 1 on the screen.
    at(m_FrameRect, 1, tr("Frame %1").arg(m_pBody->activeFrame + 1, 2, 10));
    at(m_FrameRect, 2, tr("Scale = %1").arg(m_FrameScale / m_FrameRefScale, 4, 'f', 2));
    at(m_BodyRect, 1, tr("Scale = %1").arg(m_BodyScale / m_BodyRefScale, 4, 'f', 2));
    Vector3d v;
    m_3dWidget.ClientToGL(m_LastMovePoint, v);
    // Turns model lengths into the unit whose label follows the number.
    const double f = BodyEditorUnits::Factor();
    const QString unit = BodyEditorUnits::Label();
    if (m_FrameRect.contains(m_LastMovePoint)) {
        const Vector3d m = FrameModel(v);
        at(m_FrameRect, 3, QStringLiteral("y = %1 ").arg(m.x * f, 9, 'f', 3) + unit);
        at(m_FrameRect, 4, QStringLiteral("z = %1 ").arg(m.y * f, 9, 'f', 3) + unit);
    } else if (m_BodyRect.contains(m_LastMovePoint)) {
        const Vector3d m = BodyModel(v);
        at(m_BodyRect, 2, QStringLiteral("x = %1 ").arg(m.x * f, 9, 'f', 3) + unit);
        at(m_BodyRect, 3, QStringLiteral("z = %1 ").arg(m.y * f, 9, 'f', 3) + unit);
    }
}

void GL3dBodyDlg::RenderMasses()
{
    QOpenGLFunctions_1_1 *gl = m_3dWidget.gl();
    if (!m_pBody) return;
    // Without a host the masses are shown as stored, with factor 1.
    const double mf = host ? host->kgtoUnit : 1.0;
    QString massUnit;
    GetMassUnitLabel(massUnit, host ? host->weightUnit : 1);
    // Stops at the shorter of the two lists; a missing tag is simply left empty below.
    for (int i = 0; i < m_pBody->pointMasses.size() && i < m_pBody->pointMassPositions.size(); ++i) {
        const Vector3d &p = m_pBody->pointMassPositions[i];
        gl->glPushMatrix();
        gl->glTranslated(p.x, p.y, p.z);
        m_3dWidget.GLRenderSphere(QColor(255, 190, 110), 0.01, 18, 18);
        const QString tag = i < m_pBody->pointMassTags.size() ? m_pBody->pointMassTags[i] : QString();
        m_3dWidget.renderText(0.0, 0.0, 0.02,
                              tag + QStringLiteral(" %1").arg(m_pBody->pointMasses[i] * mf, 7, 'g', 3) + massUnit);
        gl->glPopMatrix();
    }
    gl->glPushMatrix();
    gl->glTranslated(m_pBody->CoG.x, m_pBody->CoG.y, m_pBody->CoG.z);
    m_3dWidget.GLRenderSphere(QColor(255, 0, 0), 0.01, 18, 18);
    m_3dWidget.renderText(0.0, 0.0, 0.02,
                          QStringLiteral("CoG %1").arg(m_pBody->TotalMass() * mf, 7, 'g', 3) + massUnit);
    gl->glPopMatrix();
}

// Works in view units: o is where the model's origin appears, and ticks lie step = s * spacing
// apart. The labels show k * spacing in the user's unit.
void GL3dBodyDlg::RenderScales(double spacing, double s, const Vector3d &o, double xLeft,
                               double xRight, double yBottom, double yTop, double xLimit, double yLimit)
{
    QOpenGLFunctions_1_1 *gl = m_3dWidget.gl();
    // A zero or non-finite step would break the divisions below and their conversion to int.
    if (!std::isfinite(s) || s <= 0.0 || !std::isfinite(spacing) || spacing <= 0.0) return;
    const QFont font = host ? host->textFont : QFont();
    const double half = std::max(1, std::max(m_3dWidget.width(), m_3dWidget.height())) / 2.0;
    // The width of a typical label in GL units, used to place the text: 40 pixels in a view of 800
    // are 40 / 400 = 0.1.
    const double m = QFontMetrics(font).horizontalAdvance(QStringLiteral("-12.34")) / half;
    const double f = BodyEditorUnits::Factor();
    const double step = s * spacing;
    const LineStyle3D &axis = W3dPrefsDlg::Axis3D;
    m_3dWidget.textColor = host && host->textColor.isValid() ? host->textColor : QColor(Qt::white);
    gl->glDisable(GL_LINE_STIPPLE);
    gl->glLineWidth(std::clamp(axis.width, 1, 10));
    auto label = [&](double x, double y, double value) {
        m_3dWidget.renderText(x, y, 0.0, QStringLiteral("%1").arg(value * f, 6, 'f', 2));
    };
    // Each direction is left out when it would need more ticks than its limit.
    if (std::abs(xRight - xLeft) / step < xLimit) {
        // Counts are rounded up and the loop stops one short at each end, so ticks stay inside.
        // From -1 to 0.33 with the origin at 0 and step 0.25, left is 4 and right is 2, giving k
        // from -3 to 1.
        const int right = int(std::ceil(std::abs(xRight - o.x) / step)), left = int(std::ceil(std::abs(o.x - xLeft) / step));
        for (int k = -left + 1; k < right; ++k) {
            const double x = o.x + k * step;
            Color(gl, axis.color);
            gl->glBegin(GL_LINES);
            gl->glVertex2d(x, o.y);
            gl->glVertex2d(x, o.y - 0.02);
            gl->glEnd();
            // Moved left by half the label's width to centre it under the tick.
            label(x - m / 2.0, o.y - 0.04, k * spacing);
        }
    }
    if (std::abs(yTop - yBottom) / step < yLimit) {
        const int up = int(std::ceil(std::abs(yTop - o.y) / step)), down = int(std::ceil(std::abs(yBottom - o.y) / step));
        for (int k = -down + 1; k < up; ++k) {
            const double y = o.y + k * step;
            Color(gl, axis.color);
            gl->glBegin(GL_LINES);
            gl->glVertex2d(o.x, y);
            gl->glVertex2d(o.x - 0.02, y);
            gl->glEnd();
            // Moved left by the full width, so the label ends where the tick begins.
            label(o.x - 0.02 - m, y, k * spacing);
        }
    }
    gl->glLineWidth(1);
}

// Uses the body view's main grid, so ticks fall on its lines; a direction that needs 50 ticks or
// more gets none.
void GL3dBodyDlg::RenderBodyScales()
{
    const ThreeDWidget::ViewRect &r = m_3dWidget.GLViewRect;
    RenderScales(m_pGridDlg->Spacing(0), m_BodyScale, m_BodyScaledOffset, r.left, m_VerticalSplit,
                 m_HorizontalSplit, r.top, 50.0, 50.0);
}

// Spacing 2 belongs to the frame view's main grid. The narrow horizontal axis gives up its ticks
// at 20, the vertical one at 100.
void GL3dBodyDlg::RenderFrameScales()
{
    // The frame view's vertical ticks run from -1 up to its top, whatever its height.
    RenderScales(m_pGridDlg->Spacing(2), m_FrameScale, m_FrameScaledOffset, m_VerticalSplit, 1.0, -1.0,
                 m_3dWidget.GLViewRect.top, 20.0, 100.0);
}
