#pragma once
// "Body Edition": one fuselage edited in place through a frame table, a point table, its mesh
// and style controls and three views cut out of one GL widget (a 3-D view, a side view of the
// whole body and a view of the current frame), with 20 steps of undo.

#include "editors/BodyDialogs.h"
#include "editors/BodyUndoStack.h"
#include "view3d/ArcBall.h"
#include "view3d/ThreeDWidget.h"

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

class NURBSSurface;

class FloatEdit;
class LineButton;
class ModuleHost;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QSettings;
class QSlider;
class QStandardItemModel;
class QTableView;
class QTextEdit;
class QToolButton;

class GL3dBodyDlg : public QDialog, public ThreeDOwner
{
    Q_OBJECT
    friend class TestBodyEditor;
    friend class TestBodyEditorGL;
    friend class BodyEditorBench;
    friend class TestBodyEditorWalk;

public:
    explicit GL3dBodyDlg(QWidget *parent = nullptr, ModuleHost *host = nullptr);
    ~GL3dBodyDlg() override;

    bool InitDialog(Body *body);
    // Runs the editor modally at its stored place and size, maximised when it last was.
    int ExecAtStoredPlace();
    void SetBody(Body *body)
    {
        if (body) InitDialog(body);
    }

    bool LoadSettings(QSettings *settings);
    bool SaveSettings(QSettings *settings) const;

    // The main window as the modules see it: units, save state, colours. May stay null.
    ModuleHost *host = nullptr;
    static QString s_LastDirectory;
    // File choices, replaceable by tests: (caption, directory, filter) -> name or empty.
    using FileAsker = std::function<QString(const QString &, const QString &, const QString &)>;
    static FileAsker s_AskOpenFile;
    static FileAsker s_AskSaveFile;
    // The hook when set, else a file dialog over the host's window (none: no parent).
    static FileAsker OpenAsker(ModuleHost *host);
    static FileAsker SaveAsker(ModuleHost *host);
    // The module's NURBS output resolution.
    static int s_NXPoints, s_NHoopPoints;

    static QPoint s_WindowPos;
    static QSize s_WindowSize;
    static bool s_bWindowMaximized;
    static bool s_bSurfaces, s_bOutline, s_bAxes, s_bPanels;

    bool m_bEnableName = true;
    bool m_bChanged = false;

    // The scale dialog's frame number: the chosen frame becomes the active one while it is open.
    void ShowFrameOfDialog(int frameIndex);

    // ThreeDOwner
    void GLInit(ThreeDWidget *) override;
    void GLDraw(ThreeDWidget *view) override;
    void GLResize(ThreeDWidget *view, int width, int height) override;
    void GLInput(ThreeDWidget *view, QEvent *event) override;
    bool GLContextMenu(ThreeDWidget *view, QContextMenuEvent *event) override;

public slots:
    void OnAxes();
    void On3DIso();
    void On3DTop();
    void On3DLeft();
    void On3DFront();
    void On3DReset();
    void On3DPickCenter();
    void OnBodyStyle();
    void OnBodyInertia();
    void OnEdgeWeight();
    void OnExportBodyDef();
    void OnExportBodyGeom();
    void OnImportBodyDef();
    void OnTranslateBody();
    void OnGrid();
    void OnClipPlane();
    void OnLight();
    void OnSurfaces();
    void OnOutline();
    void OnPanels();
    void OnLineType();
    void OnNURBSPanels();
    void OnInsert();
    void OnResetScales();
    void OnShowCurFrameOnly();
    void OnRemove();
    void OnFrameCellChanged(QWidget *editor = nullptr);
    void OnFrameItemClicked(const QModelIndex &index);
    void OnPointCellChanged(QWidget *editor = nullptr);
    void OnPointItemClicked(const QModelIndex &index);
    void OnScaleBody();
    void OnUndo();
    void OnRedo();
    void OnBodyName();
    void OnShowMasses();
    void OnSelChangeXDegree(int index);
    void OnSelChangeHoopDegree(int index);
    void OnOK();
    void reject() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // As in the wing editor: leaving the window puts the arcball away.
    void changeEvent(QEvent *event) override;

private:
    enum ViewRegion { NoView, BodyView, FrameView, View3D };

    // One of the body surface's two spline degrees set from its box's index.
    void SetSplineDegree(int NURBSSurface::*degree, int index);

    void BuildLayout();
    void SetTableHeaders();
    void SetTableColumnWidths();
    void SetControls();
    void EnableUndoButtons();
    void FillFrameTable();
    void FillPointTable();
    void FillFrameCell(int row, int column);
    void FillPointCell(int row, int column);
    void ReadFrameRow(int row);
    void ReadPointRow(int row);
    void SetFrame(int index);
    void SetBodyChanged();
    void TakePicture();
    void SetPicture();
    // Tells the project the body changed where it stands (nothing when it is not the project's yet).
    void ReportEdit();
    void UpdateView();
    void InsertAtPoint(const Vector3d &p);
    void RemoveAtPoint(const Vector3d &p);
    void StoreWindowValues();

    // Views
    void SetViewRects();
    void ResetView3DScale();
    void ResetBodyScale();
    void ResetFrameScale();
    void ResetAllScales();
    void UpdateRotationCenter();
    void UpdateScreenTranslation();
    void Set3DRotationCenter(const QPoint &point);
    void UncheckViewButtons();
    ViewRegion RegionAt(const QPoint &point) const;
    Vector3d BodyModel(const Vector3d &v) const;
    Vector3d FrameModel(const Vector3d &v) const;
    void SetBodyScaledOffset();
    void SetFrameScaledOffset();
    void BuildViewLists();
    void BuildBodySideList();
    void BuildFrameLists();
    void BuildGridLists();
    void BuildMarkerLists();
    void RenderViews();
    void RenderOverlay();
    void RenderMasses();
    void RenderBodyScales();
    void RenderFrameScales();
    // Ticks and values along a 2-D view's axes through its scaled origin o.
    void RenderScales(double spacing, double s, const Vector3d &o, double xLeft, double xRight,
                      double yBottom, double yTop, double xLimit, double yLimit);
    void ResetUnderPoint(const QPoint &point);

    ThreeDWidget m_3dWidget;
    ArcBall m_ArcBall;
    BodyUndoStack m_Undo;
    Body *m_pBody = nullptr;
    Frame *m_pFrame = nullptr;
    BodyGridDlg *m_pGridDlg = nullptr;
    bool m_bShowMasses = false;

    QPoint m_LastMovePoint, m_ContextPoint, m_LastPoint, m_PressPoint;
    Vector3d m_ContextGL;

    // View state
    double m_VerticalSplit = 0.35, m_HorizontalSplit = -0.45, m_Top = 0.0;
    QRect m_BodyRect, m_FrameRect, m_3DRect;
    double m_3DScale = 1.0;
    Vector3d m_3DCenter, m_Trans, m_RotCenter;
    double m_MatOut[16] = {};
    double m_ClipPosition = 5.0;
    double m_BodyScale = 1.0, m_BodyRefScale = 1.0;
    Vector3d m_BodyOffset{0.2, -0.12, 0.0}, m_BodyCenter, m_BodyScaledOffset;
    double m_FrameScale = 1.0, m_FrameRefScale = 1.0;
    Vector3d m_FrameOffset{0.8, -0.5, 0.0}, m_FrameCenter, m_FrameScaledOffset;
    bool m_bLight = true, m_bPickCenter = false, m_bTrans = false, m_bDragPoint = false;
    bool m_bArcball = false, m_bCrossPoint = false, m_bCurFrameOnly = false;
    bool m_bResetglBody = true, m_bResetglBody2D = true, m_bResetglMarkers = true;
    bool m_bListsExist = false;
    bool m_bFromView = false; // the mouse event being handled came from the GL view

    // Widgets
    QLineEdit *m_pBodyName = nullptr;
    LineButton *m_pBodyStyle = nullptr;
    QTextEdit *m_pDescription = nullptr;
    QRadioButton *m_pFlatPanels = nullptr, *m_pBSplines = nullptr;
    QComboBox *m_pXDegree = nullptr, *m_pHoopDegree = nullptr;
    FloatEdit *m_pNXPanels = nullptr, *m_pNHoopPanels = nullptr;
    QSlider *m_pBunch = nullptr, *m_pEdgeWeight = nullptr, *m_pClipPlane = nullptr;
    QTableView *m_pFrameTable = nullptr, *m_pPointTable = nullptr;
    QStandardItemModel *m_pFrameModel = nullptr, *m_pPointModel = nullptr;
    BodyTableDelegate *m_pFrameDelegate = nullptr, *m_pPointDelegate = nullptr;
    int m_FramePrecision[2] = {3, 0};
    int m_PointPrecision[3] = {3, 3, 0};
    QCheckBox *m_pAxes = nullptr, *m_pPanels = nullptr, *m_pLight = nullptr;
    QCheckBox *m_pSurfaces = nullptr, *m_pOutline = nullptr, *m_pMasses = nullptr;
    QToolButton *m_pXView = nullptr, *m_pYView = nullptr, *m_pZView = nullptr, *m_pIsoView = nullptr;
    QPushButton *m_pResetScales = nullptr, *m_pPickCenter = nullptr;
    QPushButton *m_pUndo = nullptr, *m_pRedo = nullptr, *m_pOther = nullptr;
    QPushButton *m_pOK = nullptr, *m_pCancel = nullptr;

    QAction *m_pXViewAct = nullptr, *m_pYViewAct = nullptr, *m_pZViewAct = nullptr, *m_pIsoViewAct = nullptr;
    QAction *m_pUndoAct = nullptr, *m_pRedoAct = nullptr, *m_pInsertAct = nullptr, *m_pRemoveAct = nullptr;
    QAction *m_pScaleAct = nullptr, *m_pTranslateAct = nullptr, *m_pGridAct = nullptr;
    QAction *m_pInertiaAct = nullptr, *m_pImportAct = nullptr, *m_pExportDefAct = nullptr;
    QAction *m_pExportGeomAct = nullptr, *m_pResetScalesAct = nullptr, *m_pShowCurFrameOnlyAct = nullptr;
    QMenu *m_pActionsMenu = nullptr;
};
