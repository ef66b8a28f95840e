#pragma once
// The foil design module: the widget of the "AFoil" dock. The main window holds its actions,
// menus and tool bar and routes the 2-D view's events to it.

#include <QList>
#include <QRect>
#include <QWidget>

class ModuleHost;
class XFoil;
class Foil;
class QPainter;
class QSettings;

class QAFoil : public QWidget
{
    Q_OBJECT
public:
    explicit QAFoil(QWidget *parent = nullptr);

    // Set by the main window once all modules exist.
    ModuleHost *mainFrame = nullptr;
    QWidget *twoDWidget = nullptr;
    QList<Foil *> *foilArray = nullptr;
    XFoil *xfoil = nullptr;

    QRect viewRect;

    void LoadSettings(QSettings &settings);
    void SaveSettings(QSettings &settings);
    void RefreshModule();
    void FillFoilTable();
    Foil *SelectFoil(Foil *foil = nullptr);
    void UpdateView();
    void PaintView(QPainter &painter);
    void SetRect(const QRect &rect);
    void SetControls();

    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

public slots:
    void OnFoilTableCtxMenu(const QPoint &position);

    void OnGrid() {}
    void OnStoreSplines() {}
    void OnSplineControls() {}
    void OnExportSplinesToFile() {}
    void OnNewSplines() {}
    void OnInsertCtrlPt() {}
    void OnRemoveCtrlPt() {}
    void OnResetXScale() {}
    void OnResetScales() {}
    void OnUndo() {}
    void OnRedo() {}
    void OnShowAllFoils() {}
    void OnHideAllFoils() {}
    void OnDelete() {}
    void OnRenameFoil() {}
    void OnExportCurFoil() {}
    void OnShowCurrentFoil() {}
    void OnHideCurrentFoil() {}
    void OnResetYScale() {}
    void OnZoomIn() {}
    void OnZoomLess() {}
    void OnZoomYOnly() {}
    void OnAFoilDerotateFoil() {}
    void OnAFoilNormalizeFoil() {}
    void OnAFoilPanels() {}
    void OnAFoilCadd() {}
    void OnAFoilFoilCoordinates() {}
    void OnAFoilFoilGeom() {}
    void OnAFoilSetTEGap() {}
    void OnAFoilSetLERadius() {}
    void OnAFoilLECircle() {}
    void OnShowLegend() {}
    void OnAFoilSetFlap() {}
    void OnAFoilInterpolateFoils() {}
    void OnAFoilNacaFoils() {}
    void OnAFoilTableColumns() {}
    void OnColumnWidths() {}
    void OnLoadBackImage() {}
    void OnClearBackImage() {}
};
