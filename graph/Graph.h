#pragma once
// The model of a 2-D graph: ranges and how they are found, tick and grid steps, the mapping
// between graph values and client pixels, the style settings and the curves it owns.

#include <QColor>
#include <QFont>
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>

class CCurve;

class Graph
{
public:
    Graph();
    virtual ~Graph();

    Graph(const Graph &) = delete;
    Graph &operator=(const Graph &) = delete;

    // Largest pixel coordinate handed to a painter; values mapped beyond it are clamped so that
    // far-away or non-finite data never overflow an int.
    static constexpr double PixelLimit = 1.0e6;
    static const QColor &PaletteColor(int i);

    void SetDefaults();
    void CopySettings(const Graph *src, bool bScales = true);

    // Mapping.
    int xToClient(double xv) const;
    int yToClient(double yv) const;
    double ClientTox(int px) const { return (px - m_offsetX) * m_scalex; }
    double ClientToy(int py) const { return (py - m_offsetY) * m_scaley; }
    double ClientTox(double px) const { return (px - m_offsetX) * m_scalex; }
    double ClientToy(double py) const { return (py - m_offsetY) * m_scaley; }
    bool IsInDrawRectAt(int px, int py) const;
    bool IsInDrawRect(const QPoint &p) const { return IsInDrawRectAt(p.x(), p.y()); }
    QRect GetDrawRect() const { return m_rDrawRect; }
    void SetDrawRect(const QRect &r) { m_rDrawRect = r; }
    CCurve *GetCurvePoint(int xClt, int yClt, int &nSel) const;

    // Curves.
    CCurve *AddCurve();
    int GetCurveCount() const { return int(m_oaCurves.size()); }
    CCurve *GetCurve(int i) const;
    CCurve *GetCurveByName(const QString &name) const;
    void DeleteCurves();
    void DeleteCurveAt(int i);
    void DeleteCurveByName(const QString &name);
    void DeleteCurve(CCurve *pCurve);
    void ResetCurves();
    void DeselectPoint();

    // Ranges.
    void SetAuto(bool on);
    void SetAutoX(bool on);
    void SetAutoY(bool on);
    void ResetLimits();
    void ResetXLimits();
    void ResetYLimits();
    void SetWindow(double x1, double x2, double y1, double y2);
    void Scale(double zoom);
    void Scalex(double zoom);
    void Scaley(double zoom);
    void SetAutoXMinUnit(bool on);
    void SetAutoYMinUnit(bool on);
    void SetType(int type) { m_Type = type; }
    int GetType() const { return m_Type; }
    void SetMargin(int m) { m_iMargin = m; }
    // Pixels between the drawing rectangle and the plotted area on each side, as the last scaling
    // found them: the margin, or more where the tick labels and titles need the room.
    QMargins GetPlotMargins() const { return m_PlotMargins; }
    void SetMarginFromDouble(double m);
    void SetVariables(int xv, int yv) { m_X = xv; m_Y = yv; }

    // Scaling: fits the graph to its drawing rectangle and curves.
    bool SetScales();
    bool SetXScale();
    bool SetYScale();
    void SetAutoXUnit();
    void SetAutoYUnit();

    // Accessors.
    QColor GetAxisColor() const { return m_AxisColor; }
    void SetAxisColor(const QColor &c) { m_AxisColor = c; }
    int GetAxisStyle() const { return m_AxisStyle; }
    void SetAxisStyle(int s) { m_AxisStyle = s; }
    int GetAxisWidth() const { return m_AxisWidth; }
    void SetAxisWidth(int w) { m_AxisWidth = w; }
    void SetAxisData(int s, int w, const QColor &c);
    QColor GetTitleColor() const { return m_TitleColor; }
    void SetTitleColor(const QColor &c) { m_TitleColor = c; }
    QColor GetLabelColor() const { return m_LabelColor; }
    void SetLabelColor(const QColor &c) { m_LabelColor = c; }
    QColor GetBackColor() const { return m_BkColor; }
    void SetBackColor(const QColor &c) { m_BkColor = c; }
    bool GetBorder() const { return m_bBorder; }
    void SetBorder(bool on) { m_bBorder = on; }
    QColor GetBorderColor() const { return m_BorderColor; }
    void SetBorderColor(const QColor &c) { m_BorderColor = c; }
    int GetBorderStyle() const { return m_BorderStyle; }
    void SetBorderStyle(int s) { m_BorderStyle = s; }
    int GetBorderWidth() const { return m_BorderWidth; }
    void SetBorderWidth(int w) { m_BorderWidth = w; }
    QFont GetTitleFont() const { return m_TitleFont; }
    void GetTitleFont(QFont &f) const { f = m_TitleFont; }
    void SetTitleFont(const QFont &f) { m_TitleFont = f; }
    QFont GetLabelFont() const { return m_LabelFont; }
    void GetLabelFont(QFont &f) const { f = m_LabelFont; }
    void SetLabelFont(const QFont &f) { m_LabelFont = f; }
    QString GetXTitle() const { return m_XTitle; }
    void GetXTitle(QString &s) const { s = m_XTitle; }
    void SetXTitle(const QString &s) { m_XTitle = s; }
    QString GetYTitle() const { return m_YTitle; }
    void GetYTitle(QString &s) const { s = m_YTitle; }
    void SetYTitle(const QString &s) { m_YTitle = s; }
    QString GetGraphName() const { return m_GraphName; }
    void GetGraphName(QString &s) const { s = m_GraphName; }
    void SetGraphName(const QString &s) { m_GraphName = s; }

    void GetXMajGrid(bool &show, QColor &c, int &style, int &width) const;
    void SetXMajGrid(bool show, const QColor &c, int style, int width);
    void GetYMajGrid(bool &show, QColor &c, int &style, int &width) const;
    void SetYMajGrid(bool show, const QColor &c, int style, int width);
    void GetXMinGrid(bool &show, bool &autoUnit, QColor &c, int &style, int &width, double &unit) const;
    void SetXMinGrid(bool show, bool autoUnit, const QColor &c, int style, int width, double unit = -1.0);
    void GetYMinGrid(bool &show, bool &autoUnit, QColor &c, int &style, int &width, double &unit) const;
    void SetYMinGrid(bool show, bool autoUnit, const QColor &c, int style, int width, double unit = -1.0);
    bool GetXMajGridShow() const { return m_bXMajGrid; }
    void SetXMajGridShow(bool on) { m_bXMajGrid = on; }
    bool GetXMinGridShow() const { return m_bXMinGrid; }
    void SetXMinGridShow(bool on) { m_bXMinGrid = on; }
    bool GetYMajGridShow() const { return m_bYMajGrid; }
    void SetYMajGridShow(bool on) { m_bYMajGrid = on; }
    bool GetYMinGridShow() const { return m_bYMinGrid; }
    void SetYMinGridShow(bool on) { m_bYMinGrid = on; }

    bool GetAutoX() const { return m_bAutoX; }
    bool GetAutoY() const { return m_bAutoY; }
    bool GetAutoXMinUnit() const { return m_bAutoXMin; }
    bool GetAutoYMinUnit() const { return m_bAutoYMin; }
    bool GetInverted() const { return m_bYInverted; }
    void SetInverted(bool on) { m_bYInverted = on; }

    double GetXMin() const { return xmin; }
    void SetXMin(double v) { xmin = v; }
    double GetXMax() const { return xmax; }
    void SetXMax(double v) { xmax = v; }
    double GetYMin() const { return ymin; }
    void SetYMin(double v) { ymin = v; }
    double GetYMax() const { return ymax; }
    void SetYMax(double v) { ymax = v; }
    double GetXOrigin() const { return xo; }
    void SetXOrigin(double v) { xo = v; }
    double GetYOrigin() const { return yo; }
    void SetYOrigin(double v) { yo = v; }
    double GetXUnit() const { return xunit; }
    void SetXUnit(double v) { xunit = v; }
    double GetYUnit() const { return yunit; }
    void SetYUnit(double v) { yunit = v; }
    void SetXMinorUnit(double v) { m_XMinorUnit = v; }
    void SetYMinorUnit(double v) { m_YMinorUnit = v; }
    double GetXMinorUnit() const { return m_XMinorUnit; }
    double GetYMinorUnit() const { return m_YMinorUnit; }
    double GetXScale() const { return m_scalex; }
    double GetYScale() const { return m_scaley; }
    int GetMargin() const { return m_iMargin; }
    int GetXVariable() const { return m_X; }
    void SetXVariable(int v) { m_X = v; }
    int GetYVariable() const { return m_Y; }
    void SetYVariable(int v) { m_Y = v; }
    int GetXTickExponent() const { return exp_x; }
    int GetYTickExponent() const { return exp_y; }

    // Fields, public as every module reads some of them directly.
    QString m_GraphName;
    int m_Type;
    QRect m_rDrawRect;
    bool m_bXMajGrid, m_bXMinGrid, m_bYMajGrid, m_bYMinGrid;
    bool m_bAutoXMin, m_bAutoYMin;
    bool m_bYInverted;
    bool m_bAutoX, m_bAutoY;
    bool m_bBorder;
    int m_AxisStyle, m_AxisWidth;
    int m_XMajStyle, m_YMajStyle;
    int m_XMajWidth, m_YMajWidth;
    QColor m_XMajClr, m_YMajClr;
    int m_XMinStyle, m_YMinStyle;
    int m_XMinWidth, m_YMinWidth;
    QColor m_XMinClr, m_YMinClr;
    double m_XMinorUnit, m_YMinorUnit;
    QString m_XTitle, m_YTitle;
    QList<CCurve *> m_oaCurves;
    // Client pixel of the graph value 0 on each axis. Held as whole numbers in doubles, since
    // a narrow range far from 0 puts the origin beyond what an int can hold.
    double m_offsetX, m_offsetY;
    int exp_x, exp_y;
    double xo, yo;
    double xunit, yunit;
    double xmin, ymin;
    double xmax, ymax;
    double Cxmin, Cxmax, Cymin, Cymax;
    double m_scalex, m_scaley;
    double m_h, m_w;
    int m_iMargin;
    QColor m_AxisColor;
    QFont m_TitleFont, m_LabelFont;
    QColor m_TitleColor, m_LabelColor;
    QColor m_BkColor;
    QColor m_BorderColor;
    int m_BorderStyle, m_BorderWidth;
    int m_X, m_Y;

protected:
    QMargins m_PlotMargins;

    // The margins that the labels and titles need with the ranges, steps and exponents just
    // found, none below the margin; the bare model paints no text and keeps the margin all round.
    virtual QMargins FittedMargins() const;

    // A pixel position computed in doubles, limited to +-PixelLimit (NaN goes to the low end).
    static int ClampPixel(double v);
    static bool TickExponent(double unit, bool floorAtMinus4, int &e);

private:
    void AutoRange(bool xAxis);
    // Scale, step and offset of an axis from its range and the plotted area.
    bool MapX();
    bool MapY();
};
