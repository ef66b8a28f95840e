#pragma once
// The foil analysis module: the widget of the "XDirect" dock. It owns the one shared foil solver.
// The main window holds its actions and menus and routes the 2-D view's events to it.

#include <QList>
#include <QRect>
#include <QWidget>

class MainFrame;
class TwoDWidget;
class XFoil;
class Foil;
class Polar;
class OpPoint;
class QPainter;
class QGraph;
class QSettings;

class QXDirect : public QWidget
{
    Q_OBJECT
public:
    explicit QXDirect(QWidget *parent = nullptr);
    ~QXDirect() override;

    // Set by the main window once all modules exist.
    MainFrame *mainFrame = nullptr;
    TwoDWidget *twoDWidget = nullptr;
    QList<Foil *> *foilArray = nullptr;
    QList<Polar *> *polarArray = nullptr;
    QList<OpPoint *> *oppArray = nullptr;

    XFoil *xfoil = nullptr;          // owned for the module's life
    bool polarView = false;          // polar graphs (true) or operating-point view (false)
    bool animating = false;
    Polar *curPolar = nullptr;
    OpPoint *curOpp = nullptr;
    QGraph *curGraph = nullptr;      // graph under the last context-menu click, may be null
    QRect clientRect;

    void LoadSettings(QSettings &settings);
    void SaveSettings(QSettings &settings);
    void UpdateAnalysisBox();
    void UpdateControls();
    void UpdateView();
    void PaintView(QPainter &painter);
    void StopAnimation();
    void SetFoilScale();
    void SetClientRect(const QRect &rect);
    void PlaceLegend();
    QGraph *GraphAt(const QPoint &point);
    Foil *SelectFoil(Foil *foil = nullptr);
    void SelectPolar(Polar *polar = nullptr);
    void SelectPolarByName(const QString &name = QString());
    OpPoint *SelectOpPoint(double value = -123456789.0);
    void BuildPolarCurves();
    void BuildOppCurves(OpPoint *opp = nullptr);

    // Input from the main window and the 2-D view arrives here unchanged.
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

public slots:
    void OnPolarProps();
    void OnOpPointProps();
    void OnSinglePolarGraph();

    void OnOpPoints();
    void OnPolars();
    void OnCpGraphSettings() {}
    void OnPolarFilter() {}
    void OnAllPolarGraphsSetting() {}
    void OnResetAllPolarGraphsScales() {}
    void OnGraphSettings() {}
    void OnResetGraphLegend() {}
    void OnCouplePolarGraphs() {}
    void OnAllPolarGraphs() {}
    void OnHighlightOpp() {}
    void OnDeleteCurFoil() {}
    void OnExportCurFoil() {}
    void OnDeleteFoilPolars() {}
    void OnShowFoilPolarsOnly() {}
    void OnShowFoilPolars() {}
    void OnHideFoilPolars() {}
    void OnSavePolars() {}
    void OnHidePolarOpps() {}
    void OnShowPolarOpps() {}
    void OnDeletePolarOpps() {}
    void OnExportPolarOpps() {}
    void OnHideFoilOpps() {}
    void OnShowFoilOpps() {}
    void OnDeleteFoilOpps() {}
    void OnDefinePolar() {}
    void OnBatchAnalysis() {}
    void OnMultiThreadedBatchAnalysis() {}
    void OnDeleteCurPolar() {}
    void OnResetCurPolar() {}
    void OnEditCurPolar() {}
    void OnExportCurPolar() {}
    void OnExportAllPolars() {}
    void OnXDirectStyle() {}
    void OnManageFoils() {}
    void OnRenamePolar() {}
    void OnShowPanels() {}
    void OnResetFoilScale() {}
    void OnCpi() {}
    void OnShowNeutralLine() {}
    void OnShowAllPolars() {}
    void OnHideAllPolars() {}
    void OnCurOppOnly() {}
    void OnShowAllOpps() {}
    void OnHideAllOpps() {}
    void OnExportCurOpp() {}
    void OnDelCurOpp() {}
    void OnResetXFoil() {}
    void OnXFoilAdvanced() {}
    void OnDerotateFoil() {}
    void OnNormalizeFoil() {}
    void OnCadd() {}
    void OnPanels() {}
    void OnFoilCoordinates() {}
    void OnFoilGeom() {}
    void OnSetTEGap() {}
    void OnSetLERadius() {}
    void OnSetFlap() {}
    void OnInterpolateFoils() {}
    void OnNacaFoils() {}
    void OnCpGraph() {}
    void OnQGraph() {}
    void OnExportCurXFoilResults() {}
    void OnCtPlot() {}
    void OnDbPlot() {}
    void OnDtPlot() {}
    void OnRtLPlot() {}
    void OnRtPlot() {}
    void OnNPlot() {}
    void OnCdPlot() {}
    void OnCfPlot() {}
    void OnUePlot() {}
    void OnHPlot() {}
    void OnImportXFoilPolar() {}

public:
    int singlePolarGraph = -1; // index read from the last single-polar-graph action
};
