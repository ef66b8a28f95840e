#pragma once
// The foil design module: the widget of the "AFoil" dock, a table of the project's foils whose
// row 0 is the spline foil being designed. Everything it draws goes into the main window's 2-D
// view, which forwards its mouse, wheel and key events here. The module owns its actions, menus
// and tool buttons, which the window shows, and keeps them in step.

#include "widgets/ModuleHost.h"
#include "widgets/ModuleUi.h"
#include "design/SplineUndoStack.h"
#include "foil/Foil.h"
#include "foil/SplineFoil.h"
#include "widgets/ExportDialog.h"
#include "widgets/FoilTableDelegate.h"

#include <QColor>
#include <QCursor>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>

class ModuleHost;
class XFoil;
class QPainter;
class QSettings;
class QStandardItemModel;
class QTableView;

class QAction;
class QMenu;
class QRadioButton;
class QToolBar;
class QToolButton;
struct WindowActions;

// The module's actions, menus and tool buttons: the window shows them, tests trigger them; only
// the module creates and sets them.
struct AFoilUi
{
    QAction *afGridAct = nullptr, *afStoreSplinesAct = nullptr, *afSplineParamsAct = nullptr;
    QAction *afExportSplinesAct = nullptr, *afNewSplinesAct = nullptr, *afInsertCtrlPtAct = nullptr;
    QAction *afRemoveCtrlPtAct = nullptr, *afResetXScaleAct = nullptr, *afResetScalesAct = nullptr;
    QAction *afUndoAct = nullptr, *afRedoAct = nullptr, *afShowAllFoilsAct = nullptr;
    QAction *afHideAllFoilsAct = nullptr, *afDeleteAct = nullptr, *afRenameAct = nullptr;
    QAction *afExportCurFoilAct = nullptr, *afShowCurFoilAct = nullptr, *afHideCurFoilAct = nullptr;
    QAction *afResetYScaleAct = nullptr, *afZoomInAct = nullptr, *afZoomLessAct = nullptr;
    QAction *afZoomYOnlyAct = nullptr, *afDerotateAct = nullptr, *afNormalizeAct = nullptr;
    QAction *afRefineGlobalAct = nullptr, *afRefineLocalAct = nullptr, *afEditCoordsAct = nullptr;
    QAction *afScaleFoilAct = nullptr, *afSetTEGapAct = nullptr, *afSetLERadiusAct = nullptr;
    QAction *afLECircleAct = nullptr, *afShowLegendAct = nullptr, *afSetFlapAct = nullptr;
    QAction *afInterpolateAct = nullptr, *afNacaAct = nullptr, *afTableColumnsAct = nullptr;
    QAction *afColumnWidthsAct = nullptr, *afLoadImageAct = nullptr, *afClearImageAct = nullptr;

    QMenu *afViewMenu = nullptr, *afFoilMenu = nullptr, *afSplinesMenu = nullptr;
    QMenu *afCtxMenu = nullptr, *afFoilActionsMenu = nullptr;
    QToolButton *afZoomInBtn = nullptr, *afZoomYBtn = nullptr;
};

// What the view draws besides the foils, as the settings and the grid dialog keep it.
struct AFoilDisplay
{
    bool showScale = true;
    bool neutralLine = true;
    int neutralStyle = 3, neutralWidth = 1;
    QColor neutralColor{70, 70, 70};
    bool showLECircle = false;
    double leCircleRadius = 1.0; // percent of the chord
    bool showLegend = true;

    // Grids: index 0 X major, 1 Y major, 2 X minor, 3 Y minor.
    struct GridLine {
        bool shown = false;
        int style = 1;
        int width = 1;
        QColor color{150, 150, 150};
        double unit = 0.05;
    };
    GridLine grid[4];
};

class QAFoil : public QWidget, public FoilTableOwner, public ModuleUi, private AFoilUi, private AFoilDisplay
{
    Q_OBJECT
public:
    static constexpr int ColumnCount = 16;

    explicit QAFoil(ModuleHost *host = nullptr, QWidget *parent = nullptr);
    ~QAFoil() override;

    // ---- actions, menus and tool-bar buttons: none until the window calls SetupActions ----
    void SetupActions(const WindowActions &window) override;
    QList<QMenu *> menus() const override;
    void FillToolBar(QToolBar *bar, const WindowActions &window) const override;
    void ShowViewMenu(const QPoint &pos, const QPoint &globalPos, bool keyboard) override;
    const AFoilUi &ui() const { return *this; }

    // The current foil, shared by the three foil modules: the host's; a module without a host
    // (tests, benchmarks) keeps its own. SetCurFoil only records it.
    Foil *CurFoil() const { return m_selection->foil(); }
    void SetCurFoil(Foil *foil) { m_selection->set(foil); }
    // Given by the main window once all modules exist: the 2-D view the module draws in and the
    // foil analysis module's solver, which the geometry commands borrow.
    void SetViewWidget(QWidget *widget) { twoDWidget = widget; }
    void SetSolver(XFoil *solver) { xfoil = solver; }
    XFoil *Solver() const { return xfoil; }
    // The spline foil edited here: the project's; a module without one keeps its own.
    const SplineFoil &Splines() const { return *splineFoil(); }
    // Changes the spline foil's shape through the project, which reports it.
    void EditSplines(const std::function<void(SplineFoil &)> &change);

    // Asked for file names instead of the toolkit's dialogs when set (tests answer here).
    using FileNameAsker =
        std::function<QString(bool save, const QString &caption, const QString &start, const QString &filter)>;
    void SetFileNameAsker(FileNameAsker asker) { fileNameAsker = std::move(asker); }

    void LoadSettings(QSettings &settings);
    void SaveSettings(QSettings &settings);
    void RefreshModule();
    void FillFoilTable();
    void FillFoilRow(int row);
    Foil *SelectFoil(Foil *foil = nullptr);
    void SetControls();
    // Why the Splines menu is greyed out while a stored foil is selected.
    static QString SplinesMenuHint();

    const AFoilDisplay &display() const { return *this; }
    void SetDisplay(const AFoilDisplay &display);

    // View (mapping, zoom, painting, mouse and keys).
    void SetRect(const QRect &rect);
    void SetDefaultScale();
    void PaintView(QPainter &painter);
    void PaintGrids(QPainter &painter);
    void PaintChordRuler(QPainter &painter);
    void PaintSplines(QPainter &painter);
    void PaintFoils(QPainter &painter);
    void PaintLegend(QPainter &painter);
    void ReleaseZoom();
    // Multiplies the scale by factor about the view's horizontal centre, as the wheel does.
    void ZoomBy(double factor);
    Vector3d ClientToFoil(const QPoint &point) const;
    QPoint FoilToClient(double x, double y) const;
    QRect ViewRect() const { return viewRect; }
    // Pixels per chord, and the scale a reset gives.
    double Scale() const { return scale; }
    double RefScale() const { return refScale; }
    QPoint Offset() const { return offset; }
    // A zoom rectangle is awaited (Zoom in), the view is being panned.
    bool ZoomMode() const { return zoomMode; }
    bool Panning() const { return panning; }

    // Undo history of the spline foil's control points.
    void CaptureSplines();
    void PushUndo();
    void RestoreUndo();
    const SplineUndoStack &UndoStack() const { return undo; }

    // Brings the spline foil within its arrays (output counts, symmetric sides) after a project
    // was read or a setting applied.
    void SanitizeSplineFoil();
    // False, after the warning, when a side has more output points than a foil can take.
    bool OutputCountsFit();

    // The foil table, row 0 the spline foil.
    QTableView *FoilTable() const { return foilTable; }
    QStandardItemModel *FoilModel() const { return foilModel; }
    FoilTableDelegate *FoilDelegate() const { return foilDelegate; }

    // FoilTableOwner
    int FoilCount() const override { return int(foils().size()); }
    void RowLineStyle(int row, QColor &color, int &style, int &width) const override;
    void ToggleFoilDisplayFlag(const QModelIndex &index) override;

    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

    // Background image: loads an image file; false (and hidden) when it cannot be read.
    bool LoadBackImage(const QString &path);
    bool BackImageShown() const { return showBackImage; }
    // The grey preview of a geometry command is shown.
    bool PreviewShown() const { return bufferFoil.visible; }

protected:
    void resizeEvent(QResizeEvent *event) override;

public slots:
    void UpdateView();
    void OnFoilTableCtxMenu(const QPoint &position);
    void OnFoilClicked(const QModelIndex &index);

    void OnGrid();
    void OnStoreSplines();
    void OnSplineControls();
    void OnExportSplinesToFile();
    void OnNewSplines();
    void OnSplines();
    void OnInsertCtrlPt();
    void OnRemoveCtrlPt();
    void OnResetXScale();
    void OnResetScales();
    void OnUndo();
    void OnRedo();
    void OnShowAllFoils();
    void OnHideAllFoils();
    void OnDelete();
    void OnRenameFoil();
    void OnExportCurFoil();
    void OnFoilStyle();
    void OnShowCurrentFoil();
    void OnHideCurrentFoil();
    void OnResetYScale();
    void OnZoomIn();
    void OnZoomLess();
    void OnZoomYOnly();
    void OnAFoilDerotateFoil();
    void OnAFoilNormalizeFoil();
    void OnAFoilPanels();
    void OnAFoilCadd();
    void OnAFoilFoilCoordinates();
    void OnAFoilFoilGeom();
    void OnAFoilSetTEGap();
    void OnAFoilSetLERadius();
    void OnAFoilLECircle();
    void OnShowLegend();
    void OnAFoilSetFlap();
    void OnAFoilInterpolateFoils();
    void OnAFoilNacaFoils();
    void OnAFoilTableColumns();
    void OnColumnWidths();
    void OnLoadBackImage();
    void OnClearBackImage();

private:
    friend class AFoilGridDlg;
    // The window the module works in, given at construction; none when the module runs alone.
    ModuleHost *mainFrame = nullptr;
    SelectionLink m_selection{mainFrame};
    QWidget *twoDWidget = nullptr;
    XFoil *xfoil = nullptr;
    FileNameAsker fileNameAsker;
    // The project's foils; none without a project.
    const QList<Foil *> &foils() const { return ProjectFoils(mainFrame); }
    SplineFoil *splineFoil() const;

    QTableView *foilTable = nullptr;
    QStandardItemModel *foilModel = nullptr;
    FoilTableDelegate *foilDelegate = nullptr;
    int precision[ColumnCount] = {2, 2, 2, 2, 2, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};

    Foil bufferFoil; // the grey preview of the geometry commands

    // View state
    QRect viewRect;
    double scale = 1.0, refScale = 1.0, yScale = 1.0;
    QPoint offset{0, 0};
    QPoint imageOffset{0, 0};
    QRect zoomRect;
    bool zoomMode = false, yOnly = false, xHeld = false, yHeld = false, panning = false;
    QPoint lastPoint;
    Vector3d mousePos;
    QCursor normalCursor{Qt::CrossCursor};
    QCursor panCursor{Qt::ClosedHandCursor};

    QPixmap backImage;
    bool showBackImage = false;

    SplineUndoStack undo;

    void SetupLayout();
    void ShowFoil(Foil *foil, bool show);
    void showStatus(const QString &text);
    QString askFile(bool save, const QString &caption, const QString &start, const QString &filter);
    // Offers an export through askFile, keeping the chosen folder.
    QString exportFile(ExportKind kind, const QString &start, const ExportDialog::Writer &writer);
    // Applies a zoom factor about the view's horizontal centre, as the wheel does.
    void zoomAboutCentre(double s0);
    // The stored result of a command: a copy of the buffer foil in a free colour.
    Foil *newFoilFromBuffer(int style, bool showPoints);
    void prepareBufferFoil(bool showPoints);
    // Runs a geometry dialog on the buffer foil and stores what it accepts.
    bool finishCommand(bool accepted, Foil *result, bool clearSolverName);
    // Runs a geometry dialog on the buffer foil, the current foil as its memory.
    template <class Dlg> bool runOn(Dlg &dlg, Foil *current);
    SplineFoil m_ownSplineFoil;
};
