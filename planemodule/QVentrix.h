#pragma once
// The wing and plane module: the widget of the "Ventrix" dock and the owner of the main window's
// 3-D view. The main window holds its actions, menus and tool bar and routes the views' events
// to it.

#include "view3d/DisplayLists.h"
#include "view3d/ThreeDWidget.h"

#include <QList>
#include <QPoint>
#include <QWidget>

class ModuleHost;
class ThreeDWidget;
class Foil;
class Polar;
class Wing;
class Plane;
class Body;
class WPolar;
class WOpp;
class PlaneOpp;
class QGraph;
class LLTAnalysisDlg;
class QPainter;
class QSettings;
class GL3dWingDlg;
class WingScaleDlg;
class PlaneDlg;
class ManageUFOsDlg;

class QVentrix : public QWidget, public ThreeDOwner
{
    Q_OBJECT
public:
    explicit QVentrix(QWidget *parent = nullptr);

    static ModuleHost *s_pMainFrame;
    static QWidget *s_pTwoDWidget;
    static ThreeDWidget *s_pThreeDWidget;

    // Set by the main window once all modules exist.
    ThreeDWidget *threeDWidget = nullptr;
    QList<Foil *> *foilArray = nullptr;
    QList<Polar *> *polarArray = nullptr;
    QList<Wing *> *wingArray = nullptr;
    QList<Plane *> *planeArray = nullptr;
    QList<WPolar *> *wpolarArray = nullptr;
    QList<WOpp *> *woppArray = nullptr;
    QList<PlaneOpp *> *poppArray = nullptr;
    QList<Body *> *bodyArray = nullptr;

    enum View { OppView = 0, PolarView = 1, View3D = 2, CpView = 3, StabilityView = 4 };
    enum StabView { TimeResponse = 0, RootLocus = 1, Mode3D = 2 };

    int view = PolarView;
    int stabView = TimeResponse;
    bool arcball = false;
    bool layoutDone = false;
    bool streamlines = false;
    bool VLM1 = false;
    QGraph *curGraph = nullptr;
    QPoint lastPoint;            // last mouse position in the 2-D view

    Plane *curPlane = nullptr;
    Wing *curWing = nullptr;
    WPolar *curWPolar = nullptr;
    WOpp *curWOpp = nullptr;
    PlaneOpp *curPOpp = nullptr;
    Body *curBody = nullptr;
    Wing *planeWings[4] = {nullptr, nullptr, nullptr, nullptr};
    GLStaleFlags stale; // display lists of the 3-D view that the next paint rebuilds

    // The lifting-line run: its window (created with the module, kept for its life), the
    // iteration limit ("Iter") and what becomes of computed points ("KeepOutOpps", "StoreWOpp").
    LLTAnalysisDlg *lltDlg = nullptr;
    int iterLimit = 100;
    bool keepOutOpps = false;
    bool storeWOpp = true;
    // A computed point of the current wing into the current polar (and, with storeWOpp, the
    // operating point list). The lifting line passes no per-panel arrays.
    void AddWOpp(double qInf, double alpha, bool pointOut, const double *doublets, const double *sources,
                 const double *cp);
    void BuildWPolarCurves() {}

    // The wing editor and the wing scale dialog, kept for the module's whole life; created at
    // first use, children of the main window.
    GL3dWingDlg *pGL3dWingDlg = nullptr;
    WingScaleDlg *pWingScaleDlg = nullptr;
    PlaneDlg *pPlaneDlg = nullptr;
    ManageUFOsDlg *pManageUFOsDlg = nullptr;
    // The plane editor on a copy of the current plane; "Edit..." for a plane.
    void EditCurrentPlane();
    // Stores the wing in the wing list in name order, asking for another name while its name is
    // empty or taken; deletes it and returns null when the user gives the name up.
    Wing *InsertWing(Wing *wing);
    Wing *FindWing(const QString &name) const;

    bool LoadSettings(QSettings &settings);
    void SaveSettings(QSettings &settings);
    void UpdateControls();
    void SelectUFO(const QString &name = QString(), bool keepPolar = false);
    void RefreshView();
    void Paint2DView(QPainter &painter);
    void LayoutGraphs();
    QGraph *GraphAt(const QPoint &point);
    void PlaceWOppLegend();
    void PlaceWPolarLegend();
    void StopAnimations();

private:
    void CreateLLTDialog();
    void LoadLLTSettings(QSettings &settings);
    void SaveLLTSettings(QSettings &settings) const;

public:

    // 3-D view owner
    // A new context of the 3-D view holds none of the module's lists.
    void GLInit(ThreeDWidget *) override { stale.setAll(); }
    void GLDraw(ThreeDWidget *view) override;
    void GLInput(ThreeDWidget *view, QEvent *event) override;
    bool GLContextMenu(ThreeDWidget *view, QContextMenuEvent *event) override;

    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

public slots:
    void OnWPolarProps() {}
    void OnWOppProps() {}
    void OnWOpps() {}
    void OnWPolars() {}
    void OnTimeView() {}
    void OnRootLocusView() {}
    void On3DView() {}
    void OnCpView() {}
    void On3DPrefs() {}
    void OnPolarFilter() {}
    void OnGL3DScale();
    void OnSetupLight() {}
    void OnNewWing();
    void OnHalfWing() {}
    void OnNewPlane();
    void OnEditUFO();
    void OnRenameCurUFO() {}
    void OnNewBody();
    void OnEditCurBody() {}
    void OnExportBodyDef() {}
    void OnExportBodyGeom() {}
    void OnImportBody() {}
    void OnManageBodies() {}
    void OnExporttoAVL() {}
    void OnExportCurWOpp() {}
    void OnResetWOppLegend() {}
    void OnResetWPlrLegend() {}
    void OnResetWingScale() {}
    void OnScaleWing();
    void OnManageUFOs();
    void OnImportWPolar() {}
    void OnUFOInertia() {}
    void OnCurWOppOnly() {}
    void OnShowAllWOpps() {}
    void OnHideAllWOpps() {}
    void OnDeleteAllWOpps() {}
    void OnShowAllWPlrOpps() {}
    void OnHideAllWPlrOpps() {}
    void OnDeleteAllWPlrOpps() {}
    void OnShowEllipticCurve() {}
    void OnShowXCmRef() {}
    void OnStabCurve() {}
    void OnFinCurve() {}
    void OnWing2Curve() {}
    void OnDefineWPolar() {}
    void OnEditCurWPolar() {}
    void OnDefineStabPolar() {}
    void OnGraphSettings() {}
    void OnTwoGraphs() {}
    void OnFourGraphs() {}
    void OnSingleGraph1() {}
    void OnSingleGraph2() {}
    void OnSingleGraph3() {}
    void OnSingleGraph4() {}
    void OnHighlightWOpp() {}
    void OnResetWingGraphScale() {}
    void OnAllWingGraphScales() {}
    void OnAllWPolarGraphScales() {}
    void OnAllWingGraphSettings() {}
    void OnAllWPolarGraphSettings() {}
    void OnHideUFOWPolars() {}
    void OnShowUFOWPolarsOnly() {}
    void OnShowUFOWPolars() {}
    void OnDeleteUFOWPolars() {}
    void OnHideAllWPolars() {}
    void OnShowAllWPolars() {}
    void OnHideUFOWOpps() {}
    void OnShowUFOWOpps() {}
    void OnDeleteUFOWOpps() {}
    void OnDeleteCurUFO() {}
    void OnDuplicateCurUFO() {}
    void OnRenameCurWPolar() {}
    void OnExportCurWPolar() {}
    void OnResetCurWPolar() {}
    void OnDeleteCurWPolar() {}
    void OnDeleteCurWOpp() {}
    void OnAdvancedSettings() {}
};
