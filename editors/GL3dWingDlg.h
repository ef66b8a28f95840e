#pragma once
// "Wing Edition": the editor of one wing. A ten-column section table, the geometry summary, the
// section and mesh commands, and a 3-D preview with its own GL view. The editor changes the wing
// it is given in place; its owners keep a copy when they must be able to go back.

#include "core/Vector3d.h"
#include "plane/Wing.h"
#include "view3d/ArcBall.h"
#include "view3d/ThreeDWidget.h"
#include "view3d/gl/GLRecorder.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QPoint>
#include <QSize>

class ColorButton;
class Foil;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QStandardItemModel;
class QItemSelectionModel;
class QTableView;
class QToolButton;
class Wing;
class WingDelegate;

class GL3dWingDlg : public QDialog, public ThreeDOwner
{
    Q_OBJECT

public:
    explicit GL3dWingDlg(QWidget *parent = nullptr);
    ~GL3dWingDlg() override;

    // What the owner sets once: units, colours, preferences, the project's foils and the module's
    // 3-D display flags, which every load copies.
    static double s_LengthFactor, s_AreaFactor;
    static int s_LengthUnit, s_AreaUnit;
    static QColor s_BackgroundColor, s_TextColor;
    static bool s_bReverseZoom;
    static bool s_bAlphaChannel; // the skins blend with the wing colour's alpha
    static bool s_bModuleSurfaces, s_bModuleOutline, s_bModulePanels;

    // Window geometry carried from one use to the next while the program runs.
    static QPoint s_WindowPos;
    static QSize s_WindowSize;
    static bool s_bWindowMaximized;

    // The module's panel-size rule ("MinPanelSize"), m: the surfaces and counts follow it.
    double minPanelSize = Wing::DefaultMinPanelSize;

    bool InitDialog(Wing *wing);
    // Forgets the wing once its owner takes the result back, so that nothing is left pointing at
    // a wing the owner deletes.
    void ReleaseWing();
    void FillSectionTable();
    void FillSectionRow(int row);
    void ReadParams();
    void ReadSectionTable(int row);
    void ComputeGeometry();
    void SetWingData();
    int VLMPanelTotal() const;
    bool CheckWing();
    bool ResetMesh();
    void SetCurrentSection(int index);

    // 3-D view
    void UpdateView();
    void ResetView();
    void UpdateRotationCenter();
    void BuildViewLists(ThreeDWidget *view);
    void RenderView(ThreeDWidget *view);
    // Records of the lists, built without a context.
    void GLCreateMesh(GLRecorder &lines, GLRecorder &filled) const;
    void GLCreateSectionHighlight(GLRecorder &list) const;
    void Set3DRotationCenter(const QPoint &point);
    void ViewPressEvent(QMouseEvent *event);
    void ViewMoveEvent(QMouseEvent *event);
    void ViewReleaseEvent(QMouseEvent *event);
    void ViewDoubleClickEvent(QMouseEvent *event);
    void ViewWheelEvent(QWheelEvent *event);

    void GLInit(ThreeDWidget *) override { bResetglWing = true; }
    void GLDraw(ThreeDWidget *view) override;
    void GLInput(ThreeDWidget *view, QEvent *event) override;

    Wing *m_pWing = nullptr;
    int m_iSection = -1;
    bool m_bEnableName = true;
    // The project's foils the wing is built on, set before InitDialog; none: no foils.
    const QList<Foil *> *foils = nullptr;
    bool m_bRightSide = true;
    bool m_bChanged = false;
    bool m_bDescriptionChanged = false;
    int m_Precision[10] = {3, 3, 3, 1, 2, 1, 0, 0, 0, 0};

    // View state.
    bool m_bSurfaces = true, m_bOutline = true, m_bVLMPanels = true, m_bAxes = true;
    bool m_bFoilNames = false, m_bShowMasses = false;
    double m_glScaled = 1.0;
    double m_ClipPlanePos = 5.0;
    Vector3d m_glViewportTrans; // screen axes: x right, y down
    Vector3d m_glRotCenter;     // model axes
    ArcBall m_ArcBall;
    bool m_bTrans = false, m_bArcball = false, m_bCrossPoint = false, m_bPickCenter = false;
    bool bResetglWing = true, bResetglSectionHighlight = true;
    QPoint m_LastPoint;

    ThreeDWidget *m_pGLWidget = nullptr;
    QStandardItemModel *m_pWingModel = nullptr;
    QTableView *m_pWingTable = nullptr;

public slots:
    void OnAxes();
    void On3DIso();
    void On3DTop();
    void On3DLeft();
    void On3DFront();
    void On3DReset();
    void On3DPickCenter();
    void OnClipPlane(int pos);
    void OnSurfaces();
    void OnOutline();
    void OnPanels();
    void OnFoilNames();
    void OnShowMasses();
    void OnOK();
    void OnDescriptionChanged();
    void OnCellChanged(QWidget *editor = nullptr);
    void OnItemClicked(const QModelIndex &index);
    void OnWingColor();
    void OnSide();
    void OnSymetric();
    void OnInsertBefore();
    void OnInsertAfter();
    void OnDeleteSection();
    void OnResetSection();
    void OnResetMesh();
    void OnScaleWing();
    void OnInertia();

public:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // The arcball is drawn while Control is held; a release that went to another window never
    // arrives, so leaving the window puts it away.
    void changeEvent(QEvent *event) override;

private:
    friend class TestGL3dWingDlg;
    friend class TestGLWingView;
    friend class TestWingEditorFlow;
    friend class TestWingEditorWalk;

    void BuildLayout();
    void SetupActions();
    void StoreWindowGeometry();
    void AfterSectionEdit(bool highlight);
    void SetRotation(const float rows[16]);
    // R^T v and R v with the arcball's rotation.
    Vector3d RotateToModel(const Vector3d &v) const;
    Vector3d RotateToView(const Vector3d &v) const;
    void Warn(const QString &message);

    QLineEdit *m_pWingName = nullptr;
    QPlainTextEdit *m_pWingDescription = nullptr;
    ColorButton *m_pWingColor = nullptr;
    QCheckBox *m_pSymetric = nullptr;
    QRadioButton *m_pRightSide = nullptr, *m_pLeftSide = nullptr;
    QPushButton *m_pInsertBefore = nullptr, *m_pInsertAfter = nullptr, *m_pDeleteSection = nullptr;
    QItemSelectionModel *m_pSelectionModel = nullptr;
    WingDelegate *m_pWingDelegate = nullptr;

    QLabel *m_pWingSpan = nullptr, *m_pWingArea = nullptr, *m_pProjectedSpan = nullptr;
    QLabel *m_pProjectedArea = nullptr, *m_pGeomChord = nullptr, *m_pMAC = nullptr;
    QLabel *m_pAspectRatio = nullptr, *m_pTaperRatio = nullptr, *m_pSweep = nullptr;
    QLabel *m_pFlaps = nullptr, *m_pVLMPanels = nullptr, *m_p3DPanels = nullptr;
    QList<QLabel *> m_LengthLabels, m_AreaLabels;

    QCheckBox *m_pAxes = nullptr, *m_pPanels = nullptr, *m_pSurfaces = nullptr, *m_pOutline = nullptr;
    QCheckBox *m_pFoilNames = nullptr, *m_pShowMasses = nullptr;
    QAction *m_pXView = nullptr, *m_pYView = nullptr, *m_pZView = nullptr, *m_pIsoView = nullptr;
    QPushButton *m_pReset = nullptr, *m_pPickCenter = nullptr;
    QSlider *m_pClipPlane = nullptr;
    QPushButton *m_pResetMesh = nullptr, *m_pScaleWing = nullptr, *m_pInertia = nullptr;
    QPushButton *m_pOK = nullptr, *m_pCancel = nullptr;

    QMenu *m_pSectionMenu = nullptr;
    QAction *m_pInsertBeforeAct = nullptr, *m_pInsertAfterAct = nullptr, *m_pDeleteSectionAct = nullptr;
    QAction *m_pResetSectionAct = nullptr;
};
